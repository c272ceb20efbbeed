/*
 * Marks every node connected to the root or to node 1 through son and father links, then packs the
 * marked ones into slots 1..Count by moving the last kept node into each gap, so no kept node's
 * lists name a dropped one.
 */
#include "store/Compaction.h"

#include "store/Links.h"

namespace zelvane {

// A mark set before recursing stops cycles.
void MarkLinked(const TNodes& nodes, Word node, ReduceMarks& marks) {
    marks[node] = true;
    const TNode& n = nodes.Items[node];
    for (const ListWords* list : {&n.Sons, &n.Fathers})
        for (Word k = 1; k <= (*list)[0] && k < kListWords; ++k) {
            Word next = (*list)[k];
            if (next < kSlotCount && !marks[next]) MarkLinked(nodes, next, marks);
        }
}

CompactionResult Compact(TNodes& nodes, Word* copiedNode) {
    CompactionResult result;
    result.oldCount = result.newCount = nodes.Count;
    if (nodes.Count > 0 && (nodes.Root == 0 || nodes.Root > nodes.Count)) {
        result.refused = true;
        return result;
    }
    ReduceMarks marks{};
    const Word oldCount = nodes.Count;
    if (nodes.Count > 0) MarkLinked(nodes, nodes.Root, marks);
    // Node 1 always stays; whatever it links to stays with it, or its lists
    // would name dropped nodes, or the nodes moved into their slots.
    if (nodes.Count > 0 && !marks[1]) MarkLinked(nodes, 1, marks);
    const auto follow = [&](Word from, Word to) {
        if (copiedNode && *copiedNode == from) *copiedNode = to;
    };
    // Slot 1 is never moved, and i waits after the last node is dropped so that the new last one
    // is checked too. Example: Count 5 with 1, 2 and 4 kept: 5 drops, 4 moves into 3, and Count
    // ends at 3.
    Word i = 2;
    while (i <= nodes.Count) {
        if (!marks[nodes.Count]) {
            follow(nodes.Count, 0);
            --nodes.Count;
        } else if (!marks[i]) {
            follow(i, 0);
            follow(nodes.Count, i);
            MoveNode(nodes, nodes.Count, i);
            --nodes.Count;
            ++i;
        } else {
            ++i;
        }
    }
    BlankSlotsAboveCount(nodes, nodes.Count + 1, oldCount);
    result.newCount = nodes.Count;
    return result;
}

std::string CompactionReportText(const CompactionResult& result) {
    return "共有" + std::to_string(result.newCount) + "个节点，" + "压缩了" +
           std::to_string(result.oldCount - result.newCount) + "个节点。";
}

}  // namespace zelvane
