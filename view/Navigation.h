// The commands that change what the view shows; each ends with Relayout.
#pragma once

#include "view/MapState.h"

namespace zelvane {

// MidCol := 5, CurNode := node, Relayout.
void ShowInCentre(MapState& state, int node, ViewUi& ui);

void GoToSelected(MapState& state, ViewUi& ui);   // a left click outside the run area
void BackClick(MapState& state, ViewUi& ui);
void ForwardClick(MapState& state, ViewUi& ui);
void RootClick(MapState& state, ViewUi& ui);
void SetRootClick(MapState& state);               // Root := SelNode; no relayout
void MoveAwayClick(MapState& state, ViewUi& ui);  // "远离中间"
void MoveCloserClick(MapState& state, ViewUi& ui);  // "靠近中间"

}  // namespace zelvane
