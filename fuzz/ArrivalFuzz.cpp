// What another program leaves for the open map: a folder listing in which the
// conflict files of one map are looked for, and a version of the map that is
// merged against a kept base and older versions. Input: the listing (names,
// one a line; the first names the map), then "ZMRG"-separated ours, theirs,
// base and one older version. Nothing may crash, and whatever merges is sound.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/ConflictNames.h"
#include "merge/IncomingVersion.h"
#include "store/FileError.h"
#include "store/MapFile.h"

namespace {

using namespace zelvane;

std::vector<std::string_view> Split(std::string_view input, std::string_view mark, std::size_t most) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = input.find(mark, start);
        parts.push_back(input.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos || parts.size() == most) break;
        start = at + mark.size();
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = Split(input, "ZMRG", 5);

    std::vector<std::string> listing;
    for (std::string_view name : Split(parts[0], "\n", 4096)) listing.emplace_back(name);
    for (const ConflictFile& file : FindConflictFiles(listing, listing.front())) {
        bool listed = false;
        for (const std::string& name : listing) listed |= name == file.name;
        if (!listed) std::abort();
    }
    if (parts.size() < 3) return 0;

    static auto ours = MakeEmptyMap();
    try {
        ParseMap(parts[1], "ours", *ours, nullptr);
    } catch (const MapFormatError&) {
        return 0;
    }
    std::optional<std::string> base;
    if (parts.size() > 3) base = std::string(parts[3]);
    std::vector<std::string> older;
    if (parts.size() > 4) older.emplace_back(parts[4]);
    const IncomingMerge in = MergeIncoming(*ours, parts[2], "theirs", base, older);
    if (!in.Merged()) return 0;
    static auto again = MakeEmptyMap();
    LoadReport report;
    ParseMap(SerializeMap(*in.result.map, "merged"), "merged", *again, &report);
    if (!report.repairs.empty() || in.result.map->Count > kMaxNodes) std::abort();
    return 0;
}
