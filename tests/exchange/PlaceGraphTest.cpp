// Imported entries in a map: lists past 15 go on under "更多…", the map stops
// at 1023 nodes and says what it left out, shared entries become one node.
#include <gtest/gtest.h>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/PlaceGraph.h"
#include "store/LinkCheck.h"
#include "support/MapBuilder.h"

namespace zelvane {
namespace {

// "更多…" in the map's encoding, so it compares directly with the stored Name bytes.
const std::string kMore = Utf8ToMap(kMoreName);

// n top entries named e0 to e(n-1), none with sons; Add returns each item's index for tops.
ImportGraph Flat(int n) {
    ImportGraph graph;
    for (int i = 0; i < n; ++i) {
        ImportItem item;
        item.name = "e" + std::to_string(i);
        graph.tops.push_back(graph.Add(item));
    }
    return graph;
}

// The names under `node`, "更多…" lists followed to their ends.
std::vector<std::string> Flattened(const TNodes& map, Word node) {
    std::vector<std::string> names;
    for (Word k = 1; k <= map.Items[node].Sons[0]; ++k) {
        Word son = map.Items[node].Sons[k];
        if (map.Items[son].Name == kMore) {
            EXPECT_EQ(k, map.Items[node].Sons[0]) << "更多… comes last";
            auto rest = Flattened(map, son);
            names.insert(names.end(), rest.begin(), rest.end());
        } else {
            names.push_back(map.Items[son].Name);
        }
    }
    return names;
}

std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("e" + std::to_string(i));
    return names;
}

// With 15 sons to a list: 15 fit; 16 gives 14 plus "更多…" holding 2; 29 gives 14 plus one "更多…"
// holding 15; 30 needs a second. With 14 sons already there, 5 new entries need one "更多…" in the
// last slot, while 1 new entry just fills it.
TEST(PlaceGraph, LongListsContinueUnderMore) {
    struct Case {
        int entries, sonsBefore, moreNodes;
    } cases[] = {{15, 0, 0}, {16, 0, 1}, {29, 0, 1}, {30, 0, 2},
                 {40, 0, 2}, {5, 14, 1}, {1, 14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " under " + std::to_string(c.sonsBefore));
        auto map = testing::MakeMap(1 + c.sonsBefore);
        // Sons put in place beforehand through AddLink; their names are dropped from the flattened
        // list before the compare.
        for (int s = 2; s <= 1 + c.sonsBefore; ++s) {
            testing::RecordingNotifier quiet;
            AddLink(*map, 1, Word(s), quiet);
        }
        const Word before = map->Count;
        PlaceResult result = PlaceUnder(*map, 1, Flat(c.entries), 1.0);
        EXPECT_EQ(result.placed, std::size_t(c.entries + c.moreNodes));
        EXPECT_EQ(map->Count, before + c.entries + c.moreNodes);
        std::vector<std::string> names = Flattened(*map, 1);
        names.erase(names.begin(), names.begin() + c.sonsBefore);
        EXPECT_EQ(names, Names(c.entries));
        EXPECT_LE(map->Items[1].Sons[0], kMaxListEntries);
        EXPECT_TRUE(LinksAreConsistent(*map));
    }
}

// Flattened order must be e0, e1 and so on up to the last one placed. The "更多…" nodes are taken
// out of the count, so leftOut = 1500 minus the entries that really got a node.
TEST(PlaceGraph, NewMapStopsAt1023AndCountsWhatWasLeftOut) {
    auto map = MakeEmptyMap();
    PlaceResult result = PlaceAsNewMap(*map, Flat(1500), 2.0);
    EXPECT_EQ(map->Count, kMaxNodes);
    EXPECT_EQ(map->Root, 1);
    std::size_t entries = 0;
    for (int i = 2; i <= map->Count; ++i) entries += map->Items[i].Name != kMore;
    EXPECT_EQ(result.leftOut, 1500 - entries);
    const std::vector<std::string> all = Names(1500);
    EXPECT_EQ(Flattened(*map, 1), std::vector<std::string>(all.begin(), all.begin() + entries));
    EXPECT_NE(PlaceReportText(result).find("还有" + std::to_string(result.leftOut) + "项未能导入"),
              std::string::npos);
    EXPECT_EQ(map->Items[500].Time, 2.0);  // entries without a time get the import's
}

// The same map is used twice: the second PlaceAsNewMap leaves four nodes, not five, so it replaces
// what was there. One top becomes the root itself; three get a root named by the title.
TEST(PlaceGraph, SingleTopBecomesTheRootSeveralGetATitledRoot) {
    auto map = MakeEmptyMap();
    ImportGraph one = Flat(1);
    one.title = "title";
    PlaceAsNewMap(*map, one, 0);
    EXPECT_EQ(map->Count, 1);
    EXPECT_EQ(map->Items[1].Name, "e0");
    ImportGraph three = Flat(3);
    three.title = "title";
    PlaceAsNewMap(*map, three, 0);
    EXPECT_EQ(map->Count, 4);
    EXPECT_EQ(map->Items[map->Root].Name, "title");
    EXPECT_EQ(testing::Entries(map->Items[map->Root].Sons), (std::vector<Word>{2, 3, 4}));
}

// Twenty tops each link to one shared item with {s, 7, 9}. It is made once, takes 15 fathers, and
// the other 20 − 15 = 5 links are counted as left out. The first father weight holds 9, the third
// value of the link.
TEST(PlaceGraph, SharedEntryIsOneNodeWithSeveralFathersUpTo15) {
    ImportGraph graph = Flat(20);
    ImportItem shared;
    shared.name = "shared";
    std::size_t s = graph.Add(shared);
    for (std::size_t top : graph.tops) graph.items[top].sons.push_back({s, 7, 9});
    auto map = MakeEmptyMap();
    PlaceResult result = PlaceAsNewMap(*map, graph, 0);
    Word node = 0;
    for (int i = 1; i <= map->Count; ++i)
        if (map->Items[i].Name == "shared") {
            EXPECT_EQ(node, 0) << "made once";
            node = Word(i);
        }
    ASSERT_NE(node, 0);
    EXPECT_EQ(map->Items[node].Fathers[0], kMaxListEntries);
    EXPECT_EQ(map->Items[node].FatherWeights[1], 9);
    EXPECT_EQ(result.linksLeftOut, 5u);
    EXPECT_TRUE(LinksAreConsistent(*map));
}

// A chain of 60 items whose last one links back to the first and to itself. The result is still 60
// nodes: the back link joins the existing node 1, and the self link is dropped.
TEST(PlaceGraph, CyclesAndSelfLinksEndAndDeepChainsStayChains) {
    ImportGraph graph;
    std::size_t previous = graph.Add({});
    graph.tops.push_back(previous);
    for (int depth = 1; depth < 60; ++depth) {
        std::size_t next = graph.Add({});
        graph.items[previous].sons.push_back({next});
        previous = next;
    }
    graph.items[previous].sons.push_back({0});         // back to the top
    graph.items[previous].sons.push_back({previous});  // itself
    auto map = MakeEmptyMap();
    PlaceAsNewMap(*map, graph, 0);
    EXPECT_EQ(map->Count, 60);
    EXPECT_EQ(testing::Entries(map->Items[60].Sons), (std::vector<Word>{1}));
    EXPECT_TRUE(LinksAreConsistent(*map));
}

// Node 1 already has 15 sons, node 17 is past Count, node 0 is no node, and the second map is at
// kMaxNodes; each case must throw. Only the first map is compared afterwards.
TEST(PlaceGraph, UnderAFullNodeOrAFullMapNothingChanges) {
    auto map = testing::MakeMap(16);
    testing::RecordingNotifier quiet;
    for (Word s = 2; s <= 16; ++s) AddLink(*map, 1, s, quiet);
    const auto before = std::make_unique<TNodes>(*map);
    EXPECT_THROW(PlaceUnder(*map, 1, Flat(1), 0), ExchangeError);
    EXPECT_THROW(PlaceUnder(*map, 17, Flat(1), 0), ExchangeError);
    EXPECT_THROW(PlaceUnder(*map, 0, Flat(1), 0), ExchangeError);
    auto full = testing::MakeMap(kMaxNodes);
    EXPECT_THROW(PlaceUnder(*full, 2, Flat(1), 0), ExchangeError);
    EXPECT_TRUE(*map == *before);
}

}  // namespace
}  // namespace zelvane
