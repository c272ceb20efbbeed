// The map as JSON: every field of every record 0..Count, the root and the
// link lists with their order and weights. Reading it back gives the same map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/Node.h"

namespace zelvane {

std::string MapToJson(const TNodes& map);

// Reads a map written by MapToJson (or by "zelvane-map dump --json"). Throws
// ExchangeError naming `source` for text that is no such map; links that do
// not agree are repaired as when a map file is loaded, and each repair is
// added to `repairs`.
void MapFromJson(std::string_view text, const std::string& source, TNodes& map,
                 std::vector<std::string>* repairs);

}  // namespace zelvane
