/*
 * Checks Compact, which drops the nodes the root cannot reach through son or father links and
 * moves the last surviving node into each hole. It rewrites the root, the link lists and an
 * optional outside node number to match the moves. Node 1 is kept however it is linked. A root
 * that names no node makes Compact refuse and leave the map as it was. MarkLinked, the marking
 * step, is also run on its own over a 1022-link chain.
 */
#include <gtest/gtest.h>

#include "store/Compaction.h"
#include "support/MapBuilder.h"

namespace zelvane {
namespace {

using testing::Entries;
using testing::MakeMap;

TEST(Compaction, ConnectedMapMovesNothing) {
    // Node 3 is only a father of 2, so reachability has to follow father lists as well as son
    // lists.
    auto map = MakeMap(3, {{1, 2}, {3, 2}});  // 3 reached through a father link
    auto before = *map;
    auto result = Compact(*map);
    EXPECT_EQ(*map, before);
    EXPECT_EQ(CompactionReportText(result), "共有3个节点，压缩了0个节点。");
}

TEST(Compaction, LastSurvivorFillsTheHole) {
    // Node 3 is the hole, so node 4, the last survivor, moves into slot 3 with its weight 55 on
    // node 1's son list, and slot 4 is reset to the template in slot 0.
    auto map = MakeMap(4, {{1, 2}, {1, 4}});
    map->Items[1].SonWeights[2] = 55;
    auto result = Compact(*map);
    EXPECT_EQ(map->Count, 3);
    EXPECT_EQ(Entries(map->Items[1].Sons), (std::vector<Word>{2, 3}));
    EXPECT_EQ(map->Items[1].SonWeights[2], 55);
    EXPECT_EQ(map->Items[3].Name, "N4");
    EXPECT_EQ(map->Items[4], map->Items[0]);
    // The report gives the new count and then the number removed: 3 and 1 here, and 3 and 0 in the
    // connected map above.
    EXPECT_EQ(CompactionReportText(result), "共有3个节点，压缩了1个节点。");
}

TEST(Compaction, RootMovesWithItsNode) {
    auto map = MakeMap(3, {{3, 1}}, 3);
    Compact(*map);
    EXPECT_EQ(map->Count, 2);
    EXPECT_EQ(map->Root, 2);
    EXPECT_EQ(Entries(map->Items[1].Fathers), (std::vector<Word>{2}));
}

TEST(Compaction, UnlinkedNodesAtTheEndAreDroppedAndNodeOneStays) {
    auto map = MakeMap(6, {{2, 3}}, 2);  // node 1 unlinked, 4..6 unlinked
    auto result = Compact(*map);
    EXPECT_EQ(map->Count, 3);
    EXPECT_EQ(map->Items[1].Name, "N1");
    EXPECT_EQ(map->Items[3].Name, "N3");
    // 6 - 3 = 3 removed, namely nodes 4, 5 and 6, while the unlinked node 1 keeps slot 1.
    EXPECT_EQ(result.oldCount - result.newCount, 3);
}

TEST(Compaction, NodeOneKeepsWhatItLinksTo) {
    // 1 -> 3 apart from the root 2; 4 unlinked, 5 -> 6 apart from both.
    auto map = MakeMap(6, {{1, 3}, {5, 6}}, 2);
    Compact(*map);
    ASSERT_EQ(map->Count, 3);
    ASSERT_EQ(Entries(map->Items[1].Sons).size(), 1u);
    const Word son = Entries(map->Items[1].Sons)[0];
    ASSERT_GE(son, 1);
    ASSERT_LE(son, map->Count);
    EXPECT_EQ(map->Items[son].Name, "N3");
    EXPECT_EQ(Entries(map->Items[son].Fathers), (std::vector<Word>{1}));
}

TEST(Compaction, EmptyMapReportsZeros) {
    auto map = MakeEmptyMap();
    EXPECT_EQ(CompactionReportText(Compact(*map)), "共有0个节点，压缩了0个节点。");
}

TEST(Compaction, RootNamingNoNodeIsRefusedAndChangesNothing) {
    for (Word root : {Word(0), Word(9)}) {
        auto map = MakeMap(4, {{1, 2}});
        map->Root = root;
        auto before = *map;
        EXPECT_TRUE(Compact(*map).refused);
        EXPECT_EQ(*map, before);
    }
}

TEST(Compaction, CopiedNodeFollowsItsNodeOrIsCleared) {
    auto map = MakeMap(5, {{1, 2}, {1, 5}});  // 3, 4 unlinked; 5 moves to 3
    Word copied = 5;
    // Slots 3 and 4 are holes and 5 is the only survivor above them, so 5 lands in 3 and a number
    // naming the dropped 4 becomes 0.
    Compact(*map, &copied);
    EXPECT_EQ(copied, 3);
    auto other = MakeMap(5, {{1, 2}, {1, 5}});
    Word dropped = 4;
    Compact(*other, &dropped);
    EXPECT_EQ(dropped, 0);
}

TEST(Compaction, DeepChainOfAFullMapIsMarked) {
    auto map = MakeEmptyMap();
    map->Count = 1023;
    map->Root = 1;
    testing::RecordingNotifier quiet;
    for (Word i = 1; i < 1023; ++i) AddLink(*map, i, i + 1, quiet);
    ReduceMarks marks{};
    MarkLinked(*map, 1, marks);
    EXPECT_TRUE(marks[1023]);
    EXPECT_FALSE(marks[0]);
}

}  // namespace
}  // namespace zelvane
