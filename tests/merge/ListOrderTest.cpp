// The order of a merged list.
#include "merge/ListOrder.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

using List = std::vector<int>;

// MergeOrder returns the kept entries in merged order: a side's reordering wins when only that
// side reordered, ours wins when both did, and new entries follow the order they have on their
// side.
TEST(ListOrder, WhoseOrderAndWhereNewEntriesGo) {
    struct Case {
        const char* name;
        List base, ours, theirs, kept, expected;
    } cases[] = {
        {"untouched", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"theirs reordered", {1, 2, 3}, {1, 2, 3}, {3, 1, 2}, {1, 2, 3}, {3, 1, 2}},
        {"ours reordered", {1, 2, 3}, {2, 1, 3}, {1, 2, 3}, {1, 2, 3}, {2, 1, 3}},
        {"both reordered: ours", {1, 2, 3}, {2, 1, 3}, {3, 2, 1}, {1, 2, 3}, {2, 1, 3}},
        {"theirs appended", {1, 2}, {1, 2}, {1, 2, 9}, {1, 2, 9}, {1, 2, 9}},
        {"theirs appended, ours reordered", {1, 2}, {2, 1}, {1, 2, 9}, {1, 2, 9}, {2, 1, 9}},
        {"ours appended, theirs reordered", {1, 2, 3}, {1, 2, 3, 8}, {3, 2, 1}, {1, 2, 3, 8}, {3, 2, 1, 8}},
        {"theirs brought a new one to the front", {1, 2}, {1, 2}, {9, 1, 2}, {1, 2, 9}, {9, 1, 2}},
        {"new ones on both sides", {1}, {1, 8}, {1, 9}, {1, 8, 9}, {1, 8, 9}},
        {"removed entries leave", {1, 2, 3}, {1, 3}, {3, 2, 1}, {1, 3}, {3, 1}},
        {"empty base (two-way): ours, theirs' own before its next", {}, {1, 2}, {2, 3, 1}, {1, 2, 3}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries the merge did not keep drop out: in "removed entries leave", ours dropped 2, so
        // theirs' order 3, 2, 1 becomes 3, 1.
        const auto kept = [&](int e) { return std::find(c.kept.begin(), c.kept.end(), e) != c.kept.end(); };
        EXPECT_EQ(MergeOrder(c.base, c.ours, c.theirs, kept), c.expected);
    }
}

// Only entries in both lists count: 2 removed or 0 added is no reordering, an empty list shares
// nothing, and in {3, 9, 1} the shared 1 and 3 stand reversed.
TEST(ListOrder, ReorderedLooksOnlyAtSharedEntries) {
    EXPECT_FALSE(Reordered({1, 2, 3}, {1, 3}));
    EXPECT_FALSE(Reordered({1, 2, 3}, {1, 2, 3, 0}));
    EXPECT_FALSE(Reordered({}, {2, 1}));
    EXPECT_TRUE(Reordered({1, 2, 3}, {3, 9, 1}));
}

}  // namespace
}  // namespace zelvane
