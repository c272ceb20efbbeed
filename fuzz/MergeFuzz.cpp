// Three maps (any bytes, split at "ZMRG"): whatever loads merges three-way and
// two-way and compares without crashing, and the merged map loads back with
// nothing to repair.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "merge/MapDiff.h"
#include "merge/Merge.h"
#include "store/FileError.h"
#include "store/MapFile.h"

namespace {

using namespace zelvane;

// Saves the map and loads it again, aborting if loading reports repairs, the count exceeds
// kMaxNodes, or a non-empty map's Root lies outside 1..Count.
void CheckSound(const TNodes& map) {
    // Static so the target map is made once and reused by every run.
    static auto again = MakeEmptyMap();
    LoadReport report;
    ParseMap(SerializeMap(map, "merged"), "merged", *again, &report);
    if (!report.repairs.empty() || map.Count > kMaxNodes) std::abort();
    if (map.Count > 0 && (map.Root < 1 || map.Root > map.Count)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // Stops at three parts, so the third keeps any later "ZMRG" marks inside it.
    for (std::size_t start = 0;;) {
        const std::size_t mark = input.find("ZMRG", start);
        parts.push_back(input.substr(start, mark == std::string_view::npos ? mark : mark - start));
        if (mark == std::string_view::npos || parts.size() == 3) break;
        start = mark + 4;
    }
    static std::unique_ptr<TNodes> maps[3] = {MakeEmptyMap(), MakeEmptyMap(), MakeEmptyMap()};
    for (std::size_t k = 0; k < 3; ++k) {
        try {
            // With fewer parts the last one is reused: "aZMRGb" loads a, b, b.
            ParseMap(parts[std::min(k, parts.size() - 1)], "fuzz", *maps[k], nullptr);
        } catch (const MapFormatError&) {
            return 0;
        }
    }
    // Diff's result is unused; it only has to finish without crashing.
    CheckSound(*Merge(*maps[0], *maps[1], *maps[2]).map);
    CheckSound(*MergeTwoWay(*maps[1], *maps[2]).map);
    Diff(*maps[0], *maps[2]);
    return 0;
}
