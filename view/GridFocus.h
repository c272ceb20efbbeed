// Moving the keyboard's focus cell over the grid: to the nearest cell holding a
// node in the direction of an arrow key.
#pragma once

#include <optional>

#include "view/MapState.h"

namespace zelvane {

enum class FocusStep { Up, Down, Left, Right };

struct GridCell {
    int col;
    int row;
    bool operator==(const GridCell&) const = default;
};

// Up and Down: the nearest node above or below in the same column (its upper
// half, chain row and lower half). Left and Right: the nearest column that
// holds a node, on the same row if that cell holds one, else on the row
// nearest to it (the chain row's side first on a tie). Nothing at the edge.
std::optional<GridCell> NextFocusCell(const GridState& grid, GridCell from, FocusStep step);

// The focus cell to show after the grid changed: `from` while it holds a node,
// else the centre cell.
GridCell KeepFocusCell(const GridState& grid, GridCell from);

}  // namespace zelvane
