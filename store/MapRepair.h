// Repairs a freshly read map so that its links are consistent again.
#pragma once

#include "store/MapFile.h"

namespace zelvane {

// Keeps every link that both sides agree on; drops entries naming no node in
// use, repeated entries, one-sided links and 16th entries; fixes a Root that
// names no node. Each repair is described in `report` when given.
void RepairLinks(TNodes& nodes, LoadReport* report);

}  // namespace zelvane

namespace zelvane {

// True when nothing needs repairing; linear in the number of links.
bool LinksAreConsistent(const TNodes& nodes);

}  // namespace zelvane
