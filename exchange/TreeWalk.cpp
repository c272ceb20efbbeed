/*
 * Walks the map depth first from the root by recursion, calling the visitor's Enter, then the
 * node's sons in list order, then Leave. seen is indexed by node number; a node already in it,
 * including one still being entered on the current path, gets Reference instead. That ends cycles
 * and bounds the recursion depth by the node count.
 */
#include "exchange/TreeWalk.h"

#include <string>
#include <vector>

namespace zelvane {
namespace {

void Visit(const TNodes& map, Word node, int depth, std::vector<bool>& seen, TreeVisitor& visitor) {
    if (seen[node]) {
        visitor.Reference(node, depth);
        return;
    }
    seen[node] = true;
    visitor.Enter(node, depth);
    const TNode& n = map.Items[node];
    // Son counts above kMaxListEntries and son numbers outside 1..Count are skipped, so a damaged
    // list cannot index past the map.
    for (Word k = 1; k <= n.Sons[0] && k <= kMaxListEntries; ++k)
        if (Word son = n.Sons[k]; son >= 1 && son <= map.Count)
            Visit(map, son, depth + 1, seen, visitor);
    visitor.Leave(node, depth);
}

}  // namespace

void WalkTree(const TNodes& map, TreeVisitor& visitor) {
    if (map.Root == 0 || map.Root > map.Count) return;
    std::vector<bool> seen(kSlotCount, false);
    Visit(map, map.Root, 0, seen, visitor);
}

std::string NodeId(Word node) { return "ID_" + std::to_string(node); }

}  // namespace zelvane
