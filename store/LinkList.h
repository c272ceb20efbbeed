// Operations on one link list (entries with their weights), as the view and
// the editing commands use them. They trust the positions they are given.
#pragma once

#include "store/Node.h"

namespace zelvane {

// Position (1..n) of the first entry equal to node, or 0.
Word FindInList(const ListWords& list, Word node);

// Removes the entry at position (1..n); later entries move up with their weights.
void RemoveFromList(LinkList list, Word position);

// Exchanges the entries at i and j (1..n) with their weights.
void SwapInList(LinkList list, Word i, Word j);

}  // namespace zelvane
