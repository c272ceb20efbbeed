// The ring of 16 visited nodes behind Back and Forward.
#pragma once

#include "view/MapState.h"

namespace zelvane {

void ResetHistory(HistoryRing& ring);               // entry 0 := 1, others 0, position 0
Word HistoryStep(const HistoryRing& ring, int delta);  // (HistoryPos + delta) mod 16
void PushHistory(HistoryRing& ring, Word node);
bool BackEnabled(const HistoryRing& ring);
bool ForwardEnabled(const HistoryRing& ring);

}  // namespace zelvane
