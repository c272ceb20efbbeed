#include "view/Navigation.h"

#include "store/LinkList.h"
#include "view/History.h"
#include "view/Layout.h"

namespace zelvane {
namespace {

// The list that the selected cell is an entry of, and its position there.
struct SelectedEntry {
    LinkList list;
    Word position;
};

std::optional<SelectedEntry> SelectedListEntry(MapState& state) {
    auto where = ListPositionOfSelectedCell(state);
    if (!where) return std::nullopt;
    TNode& owner = state.Nodes().Items[where->owner];
    return SelectedEntry{where->fathers ? owner.FatherList() : owner.SonList(), where->position};
}

}  // namespace

void ShowInCentre(MapState& state, int node, ViewUi& ui) {
    state.grid.MidCol = kCentreCol;
    state.grid.CurNode() = node;
    Relayout(state, ui);
}

void GoToSelected(MapState& state, ViewUi& ui) {
    GridState& grid = state.grid;
    if (grid.SelCol == kCentreCol && grid.SelRow == kChainRow) return;
    if (grid.SelCol < 0 || grid.SelCol >= kGridCols || !HoldsNode(grid.SelNode)) return;
    // A chain-row node moves to the centre; any other drops into its column's chain row.
    grid.MidCol = grid.SelRow == kChainRow ? kCentreCol : grid.SelCol;
    PushHistory(state.history, grid.SelNode);
    grid.CellNode[grid.MidCol][kChainRow] = grid.SelNode;
    Relayout(state, ui);
}

// With nowhere to go (the neighbouring entry is empty) Back and Forward do
// nothing: the entry would show node 0, an empty grid.
void BackClick(MapState& state, ViewUi& ui) {
    if (!BackEnabled(state.history)) return;
    state.history.HistoryPos = HistoryStep(state.history, -1);
    ShowInCentre(state, state.history.History[state.history.HistoryPos], ui);
}

void ForwardClick(MapState& state, ViewUi& ui) {
    if (!ForwardEnabled(state.history)) return;
    state.history.HistoryPos = HistoryStep(state.history, +1);
    ShowInCentre(state, state.history.History[state.history.HistoryPos], ui);
}

void RootClick(MapState& state, ViewUi& ui) {
    ResetHistory(state.history);
    ShowInCentre(state, state.Nodes().Root, ui);
}

void SetRootClick(MapState& state) {
    if (HoldsNode(state.grid.SelNode)) state.Nodes().Root = Word(state.grid.SelNode);
}

void MoveAwayClick(MapState& state, ViewUi& ui) {
    if (auto entry = SelectedListEntry(state)) {
        if (entry->position < entry->list.count())
            SwapInList(entry->list, entry->position, entry->position + 1);
    }
    Relayout(state, ui);
}

void MoveCloserClick(MapState& state, ViewUi& ui) {
    if (auto entry = SelectedListEntry(state)) {
        if (entry->position > 1 && entry->position <= entry->list.count())
            SwapInList(entry->list, entry->position, entry->position - 1);
    }
    Relayout(state, ui);
}

}  // namespace zelvane
