// Repairs a freshly read map so that its links are consistent again.
#pragma once

#include "store/MapFile.h"

namespace zelvane {

// Keeps every link that both sides agree on; drops entries naming no node in
// use, repeated entries, one-sided links and 16th entries; fixes a Root that
// names no node. Each repair is described in `report` when given. Loading runs
// it only when LinkCheck finds something to repair.
void RepairLinks(TNodes& nodes, LoadReport* report);

}  // namespace zelvane
