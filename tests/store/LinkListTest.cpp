/*
 * Tests the list helpers and the link edits built on them. Each list is an array whose Word 0
 * holds the count and whose entries 1..count hold node numbers, with a parallel weight array
 * indexed the same way. AddLink keeps a father's son list and the son's father list in step.
 * MoveNode relocates a node together with every reference to it. CanCreateNode guards the last
 * slot.
 */
#include <gtest/gtest.h>

#include "store/LinkList.h"
#include "store/Links.h"
#include "support/MapBuilder.h"

namespace zelvane {
namespace {

using testing::Entries;
using testing::MakeMap;
using testing::RecordingNotifier;

// Adds each (node, weight) pair by bumping the count in Word 0 and writing at the new position, so
// {7,32},{9,32} gives entries {2,7,9}.
struct ListFixture {
    ListWords entries{};
    ListWords weights{};
    ListFixture(std::initializer_list<std::pair<Word, Word>> items) {
        for (auto [node, weight] : items) {
            Word n = ++entries[0];
            entries[n] = node;
            weights[n] = weight;
        }
    }
    LinkList list() { return {entries, weights}; }
};

TEST(FindInList, PositionOfFirstMatchOrZero) {
    ListFixture empty{};
    EXPECT_EQ(FindInList(empty.entries, 0), 0);  // an empty list holds nothing, not even 0
    ListFixture l{{7, 32}, {9, 32}, {7, 32}};
    EXPECT_EQ(FindInList(l.entries, 7), 1);
    EXPECT_EQ(FindInList(l.entries, 9), 2);
    EXPECT_EQ(FindInList(l.entries, 3), 0);
    l.entries[4] = 3;  // a stale Word beyond the count is not an entry
    EXPECT_EQ(FindInList(l.entries, 3), 0);
}

TEST(RemoveFromList, ShiftsEntriesWithWeightsAndKeepsVacatedWeight) {
    ListFixture l{{4, 10}, {5, 20}, {6, 30}};
    // Removing position 1 of {4,5,6} shifts 5 and 6 down and zeroes entry 3, but leaves weight 3
    // at 30, so the weights read {20,30,30}.
    RemoveFromList(l.list(), 1);
    EXPECT_EQ(l.entries[0], 2);
    EXPECT_EQ((std::vector<Word>{l.entries[1], l.entries[2], l.entries[3]}),
              (std::vector<Word>{5, 6, 0}));
    EXPECT_EQ((std::vector<Word>{l.weights[1], l.weights[2], l.weights[3]}),
              (std::vector<Word>{20, 30, 30}));

    ListFixture last{{4, 10}, {5, 20}, {6, 30}};
    RemoveFromList(last.list(), 3);
    EXPECT_EQ(Entries(last.entries), (std::vector<Word>{4, 5}));
    EXPECT_EQ(last.entries[3], 0);
    EXPECT_EQ(last.weights[3], 30);
}

TEST(SwapInList, ExchangesEntriesWithWeights) {
    ListFixture l{{4, 10}, {5, 20}, {6, 30}};
    SwapInList(l.list(), 2, 2);
    EXPECT_EQ(Entries(l.entries), (std::vector<Word>{4, 5, 6}));
    // Weights travel with their entries: 10 ends at position 3 and 30 at position 1.
    SwapInList(l.list(), 3, 1);
    EXPECT_EQ(Entries(l.entries), (std::vector<Word>{6, 5, 4}));
    EXPECT_EQ(l.weights[1], 30);
    EXPECT_EQ(l.weights[3], 10);
}

TEST(AddLink, AppendsOnBothSidesWithWeight32) {
    auto map = MakeMap(3, {{1, 2}});
    RecordingNotifier ui;
    // A new link is appended on both sides with weight 32 and raises no warning.
    EXPECT_TRUE(AddLink(*map, 1, 3, ui));
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_EQ(Entries(map->Items[1].Sons), (std::vector<Word>{2, 3}));
    EXPECT_EQ(map->Items[1].SonWeights[2], 32);
    EXPECT_EQ(Entries(map->Items[3].Fathers), (std::vector<Word>{1}));
    EXPECT_EQ(map->Items[3].FatherWeights[1], 32);
}

TEST(AddLink, ExistingLinkIsReportedAndCountsAsSuccess) {
    auto map = MakeMap(2, {{1, 2}});
    auto before = *map;
    RecordingNotifier ui;
    EXPECT_TRUE(AddLink(*map, 1, 2, ui));
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"节点已存在！"});
    EXPECT_EQ(*map, before);
}

TEST(AddLink, FullListOnEitherSideRefusesAndChangesNeither) {
    for (bool fatherFull : {true, false}) {
        SCOPED_TRACE(fatherFull ? "father has 15 sons" : "son has 15 fathers");
        auto map = MakeMap(20);
        RecordingNotifier ui;
        // Fifteen links fill one side, either sons 3..17 of node 1 or fathers 3..17 of node 2, so
        // the 1 -> 2 link meets a full list on exactly one side.
        for (Word k = 3; k < 3 + kMaxListEntries; ++k)
            fatherFull ? AddLink(*map, 1, k, ui) : AddLink(*map, k, 2, ui);
        auto before = *map;
        EXPECT_FALSE(AddLink(*map, 1, 2, ui));
        EXPECT_EQ(ui.warnings, std::vector<std::string>{"容纳的节点数目已满！"});
        EXPECT_EQ(*map, before);
    }
}

TEST(MoveNode, CarriesRootAndRewritesEveryReference) {
    // 1 -> 5, 5 -> 3, 4 -> 5; root 5
    auto map = MakeMap(5, {{1, 5}, {5, 3}, {4, 5}}, 5);
    map->Items[1].SonWeights[1] = 77;
    // Node 5's content is copied into slot 2, and every son or father entry naming 5 is rewritten
    // to 2 in place, so the weight 77 on node 1's first son stays with it.
    MoveNode(*map, 5, 2);
    EXPECT_EQ(map->Root, 2);
    EXPECT_EQ(Entries(map->Items[1].Sons), (std::vector<Word>{2}));
    EXPECT_EQ(map->Items[1].SonWeights[1], 77);
    EXPECT_EQ(Entries(map->Items[4].Sons), (std::vector<Word>{2}));
    EXPECT_EQ(Entries(map->Items[3].Fathers), (std::vector<Word>{2}));
    EXPECT_EQ(map->Items[2].Name, "N5");
    EXPECT_EQ(Entries(map->Items[2].Fathers), (std::vector<Word>{1, 4}));
    EXPECT_EQ(map->Items[5].Name, "N5");  // the old slot keeps its content
}

TEST(CanCreateNode, RefusesOnlyAtTheLastSlot) {
    // Count 1022 still leaves slot 1023 free, but at 1023 no slot is left.
    auto map = MakeMap(1022);
    EXPECT_TRUE(CanCreateNode(*map));
    map->Count = 1023;
    EXPECT_FALSE(CanCreateNode(*map));
}

}  // namespace
}  // namespace zelvane
