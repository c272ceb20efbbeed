/*
 * Copies the blank template in slot 0 into the unused slots of a map.
 */
#include "store/Node.h"

namespace zelvane {

void BlankSlotsAboveCount(TNodes& nodes, int from, int to) {
    if (from < 0) from = nodes.Count + 1;
    for (int i = from; i <= to && i < kSlotCount; ++i) nodes.Items[i] = nodes.Items[0];
}

}  // namespace zelvane
