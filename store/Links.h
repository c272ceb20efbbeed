// Making and moving links between nodes; both sides of a link change together.
#pragma once

#include "store/Node.h"
#include "store/Notifier.h"

namespace zelvane {

inline constexpr const char* kNodeExistsText = "节点已存在！";
inline constexpr const char* kListFullText = "容纳的节点数目已满！";

// Links father -> son. An existing link is reported and counts as success;
// a full list (15 entries, all the file holds) is reported and refused.
bool AddLink(TNodes& nodes, Word father, Word son, Notifier& notifier);

// Moves the node in slot `from` to slot `to`, rewriting the root and every
// list entry naming it. Slot `from` keeps its content.
void MoveNode(TNodes& nodes, Word from, Word to);

}  // namespace zelvane
