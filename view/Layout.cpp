/*
 * Lays out the grid from the pivot node at (MidCol, chain row). BuildChains extends the chain row
 * leftwards through first fathers and rightwards through first sons. BringPivotToFront then moves
 * the pivot to position 1 of its neighbours' lists. FillColumn writes each column's upper half
 * from the right neighbour's Fathers and its lower half from the left neighbour's Sons. Relayout
 * runs these steps in this order because FillColumn reads the chain row and the list order that
 * the first two steps set. CellSide and ListPositionOfSelectedCell map a selected cell back to the
 * list entry it shows.
 */
#include "view/Layout.h"

#include <algorithm>

#include "store/LinkList.h"
#include "view/History.h"

namespace zelvane {
namespace {

// With the chain row at 14, positions 2..15 take rows 13 down to 0 above it, or rows 15 to 28
// below it.
constexpr Word kMaxHalfEntries = 15;  // positions 2..15 fill the 14 rows of a half

// Position 1 of a list, or 0 when it is empty or names no node.
int FirstEntry(const ListWords& list) { return list[0] >= 1 && HoldsNode(list[1]) ? list[1] : 0; }

// Entry k of a list as a cell value: 0 unless it names a node.
int CellValue(const ListWords& list, Word k) { return HoldsNode(list[k]) ? list[k] : 0; }

// How many positions of a list its half shows, at least 1 (position 1 is the chain row).
Word ShownCount(const ListWords& list) { return std::clamp<Word>(list[0], 1, kMaxHalfEntries); }

void BuildChains(MapState& state) {
    auto& cells = state.grid.CellNode;
    const TNodes& nodes = state.Nodes();
    // Clamping keeps an out-of-range MidCol from indexing past the last column.
    const int mid = std::min<int>(state.grid.MidCol, kGridCols - 1);
    int c = mid;
    // This stops at the first chain node without a father. If the node in column 3 has none, c
    // stays 3, and the next loop clears columns 2..0 so no chain node from an older layout
    // remains.
    for (; c >= 1; --c) {
        int x = cells[c][kChainRow];
        int father = HoldsNode(x) ? FirstEntry(nodes.Items[x].Fathers) : 0;
        if (father == 0) break;
        cells[c - 1][kChainRow] = father;
    }
    for (int k = c - 1; k >= 0; --k) cells[k][kChainRow] = 0;

    c = mid;
    // The bound keeps c + 1 inside the grid while the chain grows rightwards.
    for (; c <= kGridCols - 2; ++c) {
        int x = cells[c][kChainRow];
        int son = HoldsNode(x) ? FirstEntry(nodes.Items[x].Sons) : 0;
        if (son == 0) break;
        cells[c + 1][kChainRow] = son;
    }
    for (int k = c + 1; k < kGridCols; ++k) cells[k][kChainRow] = 0;
}

// The pivot becomes the first son of its first father and the first father of its first son.
void BringPivotToFront(MapState& state) {
    const auto& cells = state.grid.CellNode;
    const int mid = std::min<int>(state.grid.MidCol, kGridCols - 1);
    const int pivot = cells[mid][kChainRow];
    if (!HoldsNode(pivot)) return;
    TNodes& nodes = state.Nodes();
    if (mid >= 1) {
        int left = cells[mid - 1][kChainRow];
        if (HoldsNode(left)) {
            TNode& l = nodes.Items[left];
            // FindInList gives 0 when the pivot is absent, and then nothing is swapped.
            if (Word i = FindInList(l.Sons, pivot)) SwapInList(l.SonList(), i, 1);
        }
    }
    if (mid <= kGridCols - 2) {
        int right = cells[mid + 1][kChainRow];
        if (HoldsNode(right)) {
            TNode& r = nodes.Items[right];
            if (Word i = FindInList(r.Fathers, pivot)) SwapInList(r.FatherList(), i, 1);
        }
    }
}

}  // namespace

void FillColumn(MapState& state, Word col) {
    if (col >= kGridCols) return;
    auto& cells = state.grid.CellNode;
    auto& column = cells[col];
    const TNodes& nodes = state.Nodes();
    const bool chainHere = HoldsNode(column[kChainRow]);

    // m stays 1 when this column or its right neighbour has no chain node, so the loop below
    // clears the whole upper half.
    Word m = 1;
    if (chainHere && col + 1 < kGridCols && HoldsNode(cells[col + 1][kChainRow])) {
        const ListWords& fathers = nodes.Items[cells[col + 1][kChainRow]].Fathers;
        m = ShownCount(fathers);
        // Position k goes to row 15 - k: position 2 to row 13, position 15 to row 0.
        for (Word k = 2; k <= m; ++k) column[kChainRow + 1 - k] = CellValue(fathers, k);
    }
    for (int row = kChainRow - m; row >= 0; --row) column[row] = 0;

    m = 1;
    if (chainHere && col >= 1 && HoldsNode(cells[col - 1][kChainRow])) {
        const ListWords& sons = nodes.Items[cells[col - 1][kChainRow]].Sons;
        m = ShownCount(sons);
        // Position k goes to row 13 + k: position 2 to row 15, position 15 to row 28.
        for (Word k = 2; k <= m; ++k) column[kChainRow - 1 + k] = CellValue(sons, k);
    }
    for (int row = kChainRow + m; row < kGridRows; ++row) column[row] = 0;
}

void Relayout(MapState& state, ViewUi& ui) {
    BuildChains(state);
    BringPivotToFront(state);
    for (Word col = 0; col < kGridCols; ++col) FillColumn(state, col);
    // The node touched is the centre node that the new layout shows.
    state.recent.Touch(state.grid.CurNode());

    ui.RepaintGrid();
    ui.PlayRefreshSound();
    const int cur = state.grid.CurNode();
    // When the centre holds no node, the caption shows only the two blanks.
    ui.SetNoteCaption("  " + (HoldsNode(cur) ? state.Nodes().Items[cur].Note : std::string()));
    ui.SetBackForwardEnabled(BackEnabled(state.history), ForwardEnabled(state.history));
}

int CellSide(const GridState& grid) {
    // On the chain row, cells left of the centre count as the father side and cells right of it as
    // the son side.
    if (grid.SelCol == kCentreCol && grid.SelRow == kChainRow) return 2;
    if (grid.SelRow < kChainRow || (grid.SelRow == kChainRow && grid.SelCol < kCentreCol)) return 0;
    return 1;
}

std::optional<CellListPosition> ListPositionOfSelectedCell(const MapState& state) {
    const GridState& grid = state.grid;
    if (grid.SelCol < 0 || grid.SelCol >= kGridCols || grid.SelRow < 0 || grid.SelRow >= kGridRows)
        return std::nullopt;
    switch (CellSide(grid)) {
        case 0: {
            if (grid.SelCol + 1 >= kGridCols) return std::nullopt;
            int owner = grid.CellNode[grid.SelCol + 1][kChainRow];
            if (!HoldsNode(owner)) return std::nullopt;
            // This inverts row = 15 - k: row 0 gives position 15, and the chain row gives position
            // 1.
            return CellListPosition{Word(owner), true, Word(kChainRow + 1 - grid.SelRow)};
        }
        case 1: {
            if (grid.SelCol < 1) return std::nullopt;
            int owner = grid.CellNode[grid.SelCol - 1][kChainRow];
            if (!HoldsNode(owner)) return std::nullopt;
            // This inverts row = 13 + k: row 28 gives position 15, and the chain row gives
            // position 1.
            return CellListPosition{Word(owner), false, Word(grid.SelRow - (kChainRow - 1))};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zelvane
