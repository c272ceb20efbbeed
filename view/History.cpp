#include "view/History.h"

namespace zelvane {

void ResetHistory(HistoryRing& ring) {
    ring.History.fill(0);
    ring.History[0] = 1;  // node 1, whatever the root is
    ring.HistoryPos = 0;
}

Word HistoryStep(const HistoryRing& ring, int delta) {
    int pos = (ring.HistoryPos + delta) % kHistorySize;
    return static_cast<Word>(pos < 0 ? pos + kHistorySize : pos);
}

void PushHistory(HistoryRing& ring, Word node) {
    Word back = HistoryStep(ring, -1);
    if (ring.History[back] == node) {  // went back to the previous entry
        ring.HistoryPos = back;
        return;
    }
    ring.HistoryPos = HistoryStep(ring, +1);
    if (ring.History[ring.HistoryPos] == node) return;  // where Forward leads: keep the newer ones
    ring.History[ring.HistoryPos] = node;
    ring.History[HistoryStep(ring, +1)] = 0;  // cut off the newer entries
}

bool BackEnabled(const HistoryRing& ring) { return ring.History[HistoryStep(ring, -1)] != 0; }

bool ForwardEnabled(const HistoryRing& ring) { return ring.History[HistoryStep(ring, +1)] != 0; }

}  // namespace zelvane
