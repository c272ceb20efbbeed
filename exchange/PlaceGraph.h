// Puts an imported graph into a map within the map's limits: a son list that
// would pass 15 entries keeps 14 and a "更多…" son takes the rest (again and
// again); nodes are made breadth first until the map holds 1023, and what
// did not fit is counted.
#pragma once

#include <string>

#include "exchange/ImportGraph.h"
#include "store/Node.h"

namespace zelvane {

inline constexpr const char* kMoreName = "更多…";  // UTF-8

struct PlaceResult {
    Word top = 0;                  // the node made for the first top entry (or the new root)
    std::size_t placed = 0;        // nodes made, "更多…" nodes included
    std::size_t leftOut = 0;       // entries not placed because the map was full
    bool leftOutAtLeast = false;   // the source was not read to its end
    std::size_t linksLeftOut = 0;  // extra fathers beyond 15
    std::size_t fieldsCut = 0;     // texts cut to a map's 65535 bytes
    std::string firstCut;          // the first such entry's path in the source (UTF-8)
    // What the source held that a map cannot, as the reader counted it.
    std::vector<std::pair<std::string, std::size_t>> notCarried;
};

// Replaces `map` with a new map made from the graph: a single top entry
// becomes the root; several get a root named by the graph's title.
PlaceResult PlaceAsNewMap(TNodes& map, const ImportGraph& graph, double now);

// Adds the graph's top entries as sons of `under`. Throws ExchangeError, with
// the map untouched, when `under` names no node or nothing can be added.
PlaceResult PlaceUnder(TNodes& map, Word under, const ImportGraph& graph, double now);

// "导入了N个节点。", what was left out and what was cut, in UTF-8.
std::string PlaceReportText(const PlaceResult& result);

}  // namespace zelvane
