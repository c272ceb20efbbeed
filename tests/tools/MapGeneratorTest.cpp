// The generated maps that benchmarks and the first start rely on.
#include <gtest/gtest.h>

#include "store/Compaction.h"
#include "store/LinkList.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

// For every son in each node's son list, the son's father list must name that node; index 0 of
// each list holds its count.
void ExpectTwoSidedLinks(const TNodes& map) {
    for (int i = 1; i <= map.Count; ++i)
        for (Word k = 1; k <= map.Items[i].Sons[0]; ++k) {
            Word son = map.Items[i].Sons[k];
            ASSERT_NE(FindInList(map.Items[son].Fathers, Word(i)), 0) << i << "->" << son;
        }
}

TEST(MapGenerator, FullRandomMapIsConnectedAndConsistent) {
    auto map = MakeRandomMap({});
    EXPECT_EQ(map->Count, 1023);
    ExpectTwoSidedLinks(*map);
    // Compaction keeps all 1023 nodes, so it drops none.
    EXPECT_EQ(Compact(*map).newCount, 1023);
}

TEST(MapGenerator, HalfUnreachableMapLosesEveryEvenNode) {
    auto map = MakeRandomMap({.count = 1023, .seed = 7, .linkEveryNode = false});
    ExpectTwoSidedLinks(*map);
    // 1023 nodes hold 511 even numbers, so 1023 − 511 = 512 remain.
    EXPECT_EQ(Compact(*map).newCount, 512);
}

TEST(MapGenerator, SampleMapHasEveryKindOfNode) {
    auto map = MakeSampleMap("/data");
    ExpectTwoSidedLinks(*map);
    bool url = false, folder = false, notes = false, fathers = false;
    for (int i = 1; i <= map->Count; ++i) {
        url |= map->Items[i].IsUrl;
        folder |= map->Items[i].Attach == "/data/\xCA\xBE\xC0\xFD\xCE\xC4\xBC\xFE\xBC\xD0";  // 示例文件夹
        notes |= !map->Items[i].Note.empty();
        // Fathers[0] is the length of the father list, so a value above 1 means a node with
        // several fathers.
        fathers |= map->Items[i].Fathers[0] > 1;
    }
    EXPECT_TRUE(url && folder && notes && fathers);
    // The root itself has at least one father.
    EXPECT_GT(map->Items[map->Root].Fathers[0], 0);
}

}  // namespace
}  // namespace zelvane
