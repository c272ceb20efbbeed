// Laying the 11 x 29 grid out around the pivot node, and what a cell means.
#pragma once

#include <optional>

#include "view/MapState.h"

namespace zelvane {

// Recomputes every cell but the pivot cell, brings the pivot to the front of
// its two neighbouring lists, then runs the user-interface steps.
void Relayout(MapState& state, ViewUi& ui);

// Fills the upper and lower halves of one column (rows other than 14).
void FillColumn(MapState& state, Word col);

// 2 for the centre cell, 0 for the father side, 1 for the son side of (SelCol, SelRow).
int CellSide(const GridState& grid);

// The list and position that the position table gives for (SelCol, SelRow),
// or nothing for the centre cell or when the neighbour cell holds no node.
struct CellListPosition {
    Word owner;     // the chain node whose list it is
    bool fathers;   // true: owner's Fathers; false: owner's Sons
    Word position;  // 1..15
};
std::optional<CellListPosition> ListPositionOfSelectedCell(const MapState& state);

}  // namespace zelvane
