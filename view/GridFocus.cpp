/*
 * Finds where the keyboard focus goes on an arrow key, and which cell it keeps after the grid is
 * rebuilt. Holds checks both the grid bounds and whether a cell names a node, so no lookup leaves
 * the grid. NextFocusCell walks away from the focus cell in the step's direction and returns the
 * first cell that holds a node; Left and Right use NearestRow to pick a row in each column they
 * pass.
 */
#include "view/GridFocus.h"

#include <cstdlib>

namespace zelvane {
namespace {

bool Holds(const GridState& grid, int col, int row) {
    return col >= 0 && col < kGridCols && row >= 0 && row < kGridRows &&
           HoldsNode(grid.CellNode[col][row]);
}

// The row of column `col` nearest to `row` that holds a node, or -1.
int NearestRow(const GridState& grid, int col, int row) {
    // At distance 0 both candidates are `row` itself. From row 10, which is above chain row 14,
    // distance 2 tries row 12 and then row 8.
    for (int distance = 0; distance < kGridRows; ++distance) {
        // On a tie, the row towards the chain row first.
        const int towardsChain = row < kChainRow ? row + distance : row - distance;
        const int awayFromChain = row < kChainRow ? row - distance : row + distance;
        if (Holds(grid, col, towardsChain)) return towardsChain;
        if (Holds(grid, col, awayFromChain)) return awayFromChain;
    }
    return -1;
}

}  // namespace

std::optional<GridCell> NextFocusCell(const GridState& grid, GridCell from, FocusStep step) {
    switch (step) {
        case FocusStep::Up:
        case FocusStep::Down: {
            const int delta = step == FocusStep::Up ? -1 : 1;
            // Empty cells are skipped, so Up from row 20 lands on the chain row when rows 15..19
            // are empty.
            for (int r = from.row + delta; r >= 0 && r < kGridRows; r += delta)
                if (Holds(grid, from.col, r)) return GridCell{from.col, r};
            return std::nullopt;
        }
        case FocusStep::Left:
        case FocusStep::Right: {
            const int delta = step == FocusStep::Left ? -1 : 1;
            for (int c = from.col + delta; c >= 0 && c < kGridCols; c += delta) {
                // A column holding no node at all is passed over, and the search goes on to the
                // next column.
                const int r = NearestRow(grid, c, from.row);
                if (r >= 0) return GridCell{c, r};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

GridCell KeepFocusCell(const GridState& grid, GridCell from) {
    // The centre cell is returned even when it holds no node itself.
    return Holds(grid, from.col, from.row) ? from : GridCell{kCentreCol, kChainRow};
}

}  // namespace zelvane
