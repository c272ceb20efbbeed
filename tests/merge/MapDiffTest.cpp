// Comparing two versions of a map.
#include "merge/MapDiff.h"

#include <gtest/gtest.h>

#include "store/Compaction.h"
#include "tests/merge/MergeSupport.h"
#include "view/LinkEdits.h"

namespace zelvane {
namespace {

using testing::CopyOf;
using testing::Link;
using testing::MakeMap;
using testing::Unlink;

// Node 1 fathers 2, 3 and 4, node 2 fathers 5; times 46001 to 46005 keep each node's time
// distinct.
std::unique_ptr<TNodes> Base() {
    auto base = MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}});
    for (Word i = 1; i <= 5; ++i) base->Items[i].Time = 46000 + i;
    return base;
}

TEST(MapDiff, SameMapHasNoDifferences) {
    auto a = Base();
    EXPECT_TRUE(Diff(*a, *a).Empty());
}

// One change of each kind on a copy, each showing in its own part of the diff.
TEST(MapDiff, FieldsNodesLinksOrderAndRoot) {
    auto a = Base();
    auto b = CopyOf(*a);
    b->Items[3].Name = "renamed";
    b->Items[3].IsUrl = true;
    testing::RecordingNotifier quiet;
    // The new node under 4 takes the next number, 6, so the diff lists it as added.
    b->Items[CreateLinkedNode(*b, 4, false, quiet)].Name = "new";
    Unlink(*b, 2, 5);
    Link(*b, 3, 5);
    // Swapping places 1 and 3 of node 1's sons turns 2, 3, 4 into 4, 3, 2.
    SwapInList(b->Items[1].SonList(), 1, 3);
    b->Root = 3;
    const MapDiff d = Diff(*a, *b);
    EXPECT_EQ(d.added, (std::vector<Word>{6}));
    EXPECT_TRUE(d.removed.empty());
    ASSERT_EQ(d.changed.size(), 1u);
    EXPECT_EQ(d.changed[0].a, 3);
    ASSERT_EQ(d.changed[0].fields.size(), 2u);
    EXPECT_EQ(d.changed[0].fields[0].field, NodeField::Name);
    // Node 3's name in Base comes from MakeMap, which the expectation shows as "N3".
    EXPECT_EQ(d.changed[0].fields[0].before, "N3");
    EXPECT_EQ(d.changed[0].fields[0].after, "renamed");
    EXPECT_EQ(d.changed[0].fields[1].field, NodeField::IsUrl);
    ASSERT_EQ(d.linksAdded.size(), 2u);  // 3 -> 5 and 4 -> 6
    EXPECT_EQ(d.linksAdded[0].father, 3);
    EXPECT_EQ(d.linksAdded[1].son, 6);
    ASSERT_EQ(d.linksRemoved.size(), 1u);
    EXPECT_EQ(d.linksRemoved[0].father, 2);
    ASSERT_EQ(d.reordered.size(), 1u);
    EXPECT_EQ(d.reordered[0].before, (std::vector<Word>{2, 3, 4}));
    EXPECT_EQ(d.reordered[0].after, (std::vector<Word>{4, 3, 2}));
    EXPECT_TRUE(d.rootChanged);
}

// Unlinking 2 from 1 leaves 2 and its son 5 unreachable; Compact drops both and moves the last
// node, 4, into slot 2.
TEST(MapDiff, CompactionShowsAsRemovedAndRenumberedNodes) {
    auto a = Base();
    auto b = CopyOf(*a);
    Unlink(*b, 1, 2);  // 2 and 5 drop, 4 moves to 2
    Compact(*b);
    const MapDiff d = Diff(*a, *b);
    EXPECT_EQ(d.removed, (std::vector<Word>{2, 5}));
    EXPECT_TRUE(d.added.empty());
    EXPECT_TRUE(d.changed.empty());
    // The move shows as a renumbering, not as a removal and an addition, so the link 1 -> 4, now 1
    // -> 2, is not reported as added; only 1 -> 2 and 2 -> 5 are removed.
    EXPECT_EQ(d.renumbered, (std::vector<std::pair<Word, Word>>{{4, 2}}));
    EXPECT_EQ(d.linksRemoved.size(), 2u);
    EXPECT_TRUE(d.linksAdded.empty());
    EXPECT_TRUE(d.reordered.empty());
    EXPECT_FALSE(d.rootChanged);
}

}  // namespace
}  // namespace zelvane
