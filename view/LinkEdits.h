// The map changes of the node menu's commands, without their dialogs:
// a new node linked to another, the removal of the link a cell shows, and
// what Paste may use.
#pragma once

#include "store/Notifier.h"
#include "view/MapState.h"

namespace zelvane {

inline constexpr const char* kMapFullText = "节点数目已达上限！";

// Creates node Count + 1 as a son of `target`, or as its father with `asFather`,
// through AddLink (new entries last in target's list, first in the new node's).
// A full map or a refused link is reported and changes nothing: returns 0.
Word CreateLinkedNode(TNodes& nodes, Word target, bool asFather, Notifier& notifier);

// Removes the link between SelNode and the chain node next to the selected
// cell (SelCol, SelRow) on the cell's side. Each side is looked up in the
// other's list, so a cell that does not show the entry its row stands for
// removes nothing unless that link exists. True when a link was removed.
bool UnlinkSelectedCell(MapState& state);

// True when CopiedNode names a node of the open map.
bool CopiedNodeIsValid(const MapState& state);

// True when `node` is one of 1..Count.
bool IsNodeOfMap(const TNodes& nodes, int node);

}  // namespace zelvane
