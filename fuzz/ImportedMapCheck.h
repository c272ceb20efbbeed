// What every import must leave: a map within its limits whose links agree,
// that saves and loads back with nothing to repair.
#pragma once

#include <cstdlib>

#include "exchange/ImportGraph.h"
#include "exchange/PlaceGraph.h"
#include "store/LinkCheck.h"
#include "store/MapFile.h"

namespace zelvane::fuzzing {

inline void CheckPlaced(const ImportGraph& graph) {
    static auto map = MakeEmptyMap();
    static auto loaded = MakeEmptyMap();
    PlaceAsNewMap(*map, graph, 1.0);
    if (map->Count < 1 || map->Count > kMaxNodes || !LinksAreConsistent(*map)) std::abort();
    for (int i = 1; i <= map->Count; ++i)
        if (map->Items[i].Sons[0] > kMaxListEntries || map->Items[i].Fathers[0] > kMaxListEntries)
            std::abort();
    LoadReport report;
    ParseMap(SerializeMap(*map, "fuzz"), "fuzz", *loaded, &report);
    if (!report.repairs.empty()) std::abort();
}

}  // namespace zelvane::fuzzing
