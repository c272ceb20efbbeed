#include "view/LinkEdits.h"

#include "store/LinkList.h"
#include "store/Links.h"
#include "view/Layout.h"

namespace zelvane {
namespace {

// The entry naming `node`: the expected position when it holds it, else wherever it is.
Word PositionOf(const ListWords& list, Word node, Word expected) {
    if (expected >= 1 && expected <= list[0] && list[expected] == node) return expected;
    return FindInList(list, node);
}

}  // namespace

bool IsNodeOfMap(const TNodes& nodes, int node) { return node >= 1 && node <= nodes.Count; }

Word CreateLinkedNode(TNodes& nodes, Word target, bool asFather, Notifier& notifier) {
    if (!CanCreateNode(nodes)) {
        notifier.Warning(kMapFullText);
        return 0;
    }
    const Word fresh = nodes.Count + 1;
    const bool linked = asFather ? AddLink(nodes, fresh, target, notifier)
                                 : AddLink(nodes, target, fresh, notifier);
    if (!linked) return 0;
    nodes.Count = fresh;
    return fresh;
}

bool UnlinkSelectedCell(MapState& state) {
    GridState& g = state.grid;
    TNodes& nodes = state.Nodes();
    const int side = CellSide(g);
    if (side == 2 || !IsNodeOfMap(nodes, g.SelNode)) return false;
    const bool fatherSide = side == 0;
    const int col = fatherSide ? g.SelCol + 1 : g.SelCol - 1;
    if (col < 0 || col >= kGridCols) return false;
    const int neighbour = g.CellNode[col][kChainRow];
    if (!IsNodeOfMap(nodes, neighbour)) return false;

    const Word sel = Word(g.SelNode), n = Word(neighbour);
    // Father side: SelNode is a father of N. Son side: N is a father of SelNode.
    TNode& father = nodes.Items[fatherSide ? sel : n];
    TNode& son = nodes.Items[fatherSide ? n : sel];
    const Word fatherId = fatherSide ? sel : n, sonId = fatherSide ? n : sel;
    const Word expected = Word(fatherSide ? 15 - g.SelRow : g.SelRow - 13);
    const Word inSons = PositionOf(father.Sons, sonId, fatherSide ? 0 : expected);
    const Word inFathers = PositionOf(son.Fathers, fatherId, fatherSide ? expected : 0);
    // A one-sided entry (a damaged map) goes as well, so the lists agree again.
    if (inSons) RemoveFromList(father.SonList(), inSons);
    if (inFathers) RemoveFromList(son.FatherList(), inFathers);
    return inSons || inFathers;
}

bool CopiedNodeIsValid(const MapState& state) {
    return IsNodeOfMap(state.Nodes(), state.CopiedNode);
}

}  // namespace zelvane
