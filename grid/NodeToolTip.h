// The tooltip of a node in the grid: its whole name, note and attachment,
// which the cell may show cut short or not at all.
#pragma once

#include <QString>

#include "store/Node.h"

namespace zelvane {

// Rich text; a field that is empty is left out. Empty for no node.
QString NodeToolTip(const TNode& node);

}  // namespace zelvane
