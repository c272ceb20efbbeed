/*
 * Links a father and son on both sides at once, and moves a node to another slot while renumbering
 * every reference to it.
 */
#include "store/Links.h"

#include "store/LinkList.h"

namespace zelvane {

bool AddLink(TNodes& nodes, Word father, Word son, Notifier& notifier) {
    TNode& f = nodes.Items[father];
    TNode& s = nodes.Items[son];
    // Only the father's side is searched; an existing link counts as success and changes nothing.
    if (FindInList(f.Sons, son) != 0) {
        notifier.Warning(kNodeExistsText);
        return true;
    }
    if (f.Sons[0] >= kMaxListEntries || s.Fathers[0] >= kMaxListEntries) {
        notifier.Warning(kListFullText);
        return false;
    }
    Word n = ++f.Sons[0];
    f.Sons[n] = son;
    f.SonWeights[n] = kNewLinkWeight;
    n = ++s.Fathers[0];
    s.Fathers[n] = father;
    s.FatherWeights[n] = kNewLinkWeight;
    return true;
}

void MoveNode(TNodes& nodes, Word from, Word to) {
    if (nodes.Root == from) nodes.Root = to;
    nodes.Items[to] = nodes.Items[from];
    // Only the first occurrence in each list is rewritten, and the source slot is left as it was.
    for (int k = 1; k <= nodes.Count && k < kSlotCount; ++k) {
        TNode& node = nodes.Items[k];
        if (Word p = FindInList(node.Sons, from)) node.Sons[p] = to;
        if (Word p = FindInList(node.Fathers, from)) node.Fathers[p] = to;
    }
}

}  // namespace zelvane
