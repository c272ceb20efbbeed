// check, dump, compact, sample and generate.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "store/Compaction.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "tools/MapGenerator.h"
#include "tools/map/Commands.h"
#include "tools/map/Text.h"

namespace zelvane::maptool {
namespace {

using nlohmann::json;

// The k < kListWords bound stops a damaged count from reading past the array. The "count" field
// still reports the raw count, so a count of 40000 prints only the entries that fit.
json ListJson(const ListWords& entries, const ListWords& weights) {
    json list = json::array();
    for (Word k = 1; k <= entries[0] && k < kListWords; ++k)
        list.push_back({{"node", entries[k]}, {"weight", weights[k]}});
    return {{"count", entries[0]}, {"entries", list}};
}

// Time and texts go through JsonTime and JsonText: plain JSON numbers cannot hold NaN or infinity,
// and JSON text must be UTF-8.
json NodeJson(const TNode& n, int index) {
    return {{"index", index},
            {"time", JsonTime(n.Time)},
            {"nameColor", n.NameColor},
            {"isUrl", n.IsUrl},
            {"fathers", ListJson(n.Fathers, n.FatherWeights)},
            {"sons", ListJson(n.Sons, n.SonWeights)},
            {"name", JsonText(n.Name)},
            {"param", JsonText(n.Param)},
            {"attach", JsonText(n.Attach)},
            {"note", JsonText(n.Note)}};
}

// For example, count 2 with entries 5 and 9 and weights 1 and 0 gives "2 [5/1 9/0]"; it uses the
// same bound on the count as ListJson.
std::string ListText(const ListWords& entries, const ListWords& weights) {
    std::string text = std::to_string(entries[0]) + " [";
    for (Word k = 1; k <= entries[0] && k < kListWords; ++k)
        text += (k > 1 ? " " : "") + std::to_string(entries[k]) + "/" + std::to_string(weights[k]);
    return text + "]";
}

}  // namespace

// Exit 2 when the file cannot be loaded, 1 when loading needed repairs (each printed), 0
// otherwise.
int Check(const std::string& file) {
    auto map = MakeEmptyMap();
    LoadReport report;
    try {
        LoadMapFile(*map, file, &report);
    } catch (const FileError& e) {
        std::cout << e.what() << "\n";
        return 2;
    }
    for (const std::string& repair : report.repairs) std::cout << repair << "\n";
    if (!report.repairs.empty()) return 1;
    std::cout << "正常：" << map->Count << "个节点，根节点" << map->Root << "\n";
    return 0;
}

int Dump(const std::string& file, bool asJson) {
    auto map = MakeEmptyMap();
    LoadMapFile(*map, file);
    if (asJson) {
        json nodes = json::array();
        // Indices run from 0 to Count inclusive, so the template node 0 is listed too.
        for (int i = 0; i <= map->Count; ++i) nodes.push_back(NodeJson(map->Items[i], i));
        // dump(1) indents each level by one space.
        std::cout << json{{"count", map->Count}, {"root", map->Root}, {"nodes", nodes}}.dump(1)
                  << "\n";
        return 0;
    }
    std::cout << "Count " << map->Count << "\nRoot " << map->Root << "\n";
    for (int i = 0; i <= map->Count; ++i) {
        const TNode& n = map->Items[i];
        std::cout << "\n#" << i << " time " << n.Time << " color " << n.NameColor << " url "
                  << n.IsUrl << "\n  fathers " << ListText(n.Fathers, n.FatherWeights)
                  << "\n  sons    " << ListText(n.Sons, n.SonWeights) << "\n  name    "
                  << DisplayText(n.Name) << "\n  param   " << DisplayText(n.Param) << "\n  attach  "
                  << DisplayText(n.Attach) << "\n  note    " << DisplayText(n.Note) << "\n";
    }
    return 0;
}

int CompactMap(const std::string& file, const std::string& out) {
    auto map = MakeEmptyMap();
    KnownFile known;
    LoadMapFile(*map, file, nullptr, &known);
    CompactionResult result = Compact(*map);
    // A refused compaction exits 1 and writes nothing.
    if (result.refused) {
        std::cout << kCompactionRefusedText << "\n";
        return 1;
    }
    // Without -o, the map is written back over the file it came from, through SaveChecked with the
    // stamp recorded at load.
    if (out.empty()) {
        SaveChecked(*map, known);
    } else {
        SaveNew(*map, out);
    }
    std::cout << CompactionReportText(result) << "\n";
    return 0;
}

int Sample(const std::string& out, const std::string& dataDir) {
    WriteSampleMap(out, dataDir);
    return 0;
}

int Generate(const std::string& out, int count, unsigned seed, bool halfUnreachable) {
    // The options are filled in member order (count, seed, linkEveryNode), so halfUnreachable is
    // inverted into linkEveryNode.
    SaveNew(*MakeRandomMap({count, seed, !halfUnreachable}), out);
    return 0;
}

}  // namespace zelvane::maptool
