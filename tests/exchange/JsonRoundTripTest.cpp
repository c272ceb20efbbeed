// The map as JSON and back: the same bytes on disk, for maps that push every
// field to its limits.
#include <gtest/gtest.h>

#include "exchange/MapJson.h"
#include "store/MapFile.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

// What the map file holds: the comparison that sees NaN times and stale words.
std::string FileBytes(const TNodes& map) { return SerializeMap(map, "test"); }

TEST(JsonRoundTrip, ExtremeAndRandomFullMapsComeBackByteForByte) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        auto generated = MakeExtremeMap(seed);
        // Through the file first: the JSON must keep what a loaded map holds.
        auto loaded = MakeEmptyMap();
        LoadReport report;
        ParseMap(FileBytes(*generated), "generated", *loaded, &report);
        ASSERT_TRUE(report.repairs.empty()) << report.repairs.front();

        auto back = MakeEmptyMap();
        std::vector<std::string> repairs;
        MapFromJson(MapToJson(*loaded), "json", *back, &repairs);
        EXPECT_TRUE(repairs.empty());
        EXPECT_EQ(FileBytes(*back), FileBytes(*loaded));
        // The template fills the free slots after an import, as after a load.
        EXPECT_EQ(back->Items[0].Name, loaded->Items[0].Name);
    }
    auto random = MakeRandomMap({kMaxNodes, 7, false});
    auto back = MakeEmptyMap();
    MapFromJson(MapToJson(*random), "json", *back, nullptr);
    EXPECT_EQ(FileBytes(*back), FileBytes(*random));
}

TEST(JsonRoundTrip, EmptyMapAndSmallMapsToo) {
    auto empty = MakeEmptyMap();
    auto back = MakeEmptyMap();
    back->Count = 3;
    MapFromJson(MapToJson(*empty), "json", *back, nullptr);
    EXPECT_EQ(back->Count, 0);
    EXPECT_EQ(FileBytes(*back), FileBytes(*empty));
}

TEST(JsonRoundTrip, LinksThatDisagreeAreRepairedAndReported) {
    auto map = MakeRandomMap({5, 1, true});
    map->Items[2].Fathers[0] = 0;  // a one-sided link
    auto back = MakeEmptyMap();
    std::vector<std::string> repairs;
    MapFromJson(MapToJson(*map), "json", *back, &repairs);
    EXPECT_FALSE(repairs.empty());
    EXPECT_EQ(back->Items[2].Fathers[0], 0);
    for (int i = 1; i <= back->Count; ++i)
        for (Word k = 1; k <= back->Items[i].Sons[0]; ++k) EXPECT_NE(back->Items[i].Sons[k], 2);
}

}  // namespace
}  // namespace zelvane
