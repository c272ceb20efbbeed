// A map read from a file seen as an import graph, so that it can go under a
// node of another map: its root is the one top entry.
#pragma once

#include "exchange/ImportGraph.h"
#include "store/Node.h"

namespace zelvane {

ImportGraph GraphFromMap(const TNodes& map);

}  // namespace zelvane
