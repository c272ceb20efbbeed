/*
 * Records editing commands as undo entries and replays them on the open map. EditScope copies the
 * node table, the copied node and the map id when built; Commit diffs that copy against the live
 * map through DiffMaps and pushes the record onto state.undo, and the destructor calls Commit.
 * UndoEdit and RedoEdit take a record off one stack, write one side of it back with ApplyRecord,
 * repair node numbers that the view state holds, and move the record onto the other stack.
 */
#include "view/Undo.h"

#include <algorithm>

#include "view/History.h"
#include "view/Layout.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// Nodes are numbered from 1 to Count, so 0 never passes: with Count 5, node 5 is valid and nodes 6
// and 0 are not.
bool IsNode(const TNodes& nodes, int node) { return node >= 1 && node <= nodes.Count; }

// Node numbers that the map no longer has are forgotten.
void ForgetMissingNodes(MapState& state) {
    const TNodes& nodes = state.Nodes();
    if (!IsNode(nodes, state.CopiedNode)) state.CopiedNode = 0;
    if (!IsNode(nodes, state.grid.SelNode)) state.grid.SelNode = 0;
    state.recent.ForgetAbove(nodes.Count);
    const auto& ring = state.history.History;
    // Zero entries are skipped; one entry above Count is enough to restart the whole history.
    if (std::any_of(ring.begin(), ring.end(),
                    [&](Word n) { return n != 0 && !IsNode(nodes, n); })) {
        // Back must not lead to a node that is gone: start the history again here.
        const int cur = state.grid.CurNode();
        ResetHistory(state.history);
        if (IsNode(nodes, cur)) PushHistory(state.history, Word(cur));
    }
}

void ShowAfterRestore(MapState& state, const EditRecord& record, bool undo, ViewUi& ui) {
    if (record.renumbers) {
        // The copied node is translated only when it still holds the value this side of the
        // command left, e.g. copiedBefore 7 and copiedAfter 3: undo turns 3 into 7, while any
        // other value cannot be translated and becomes 0.
        const Word expected = undo ? record.copiedAfter : record.copiedBefore;
        state.CopiedNode = state.CopiedNode == expected
                               ? (undo ? record.copiedBefore : record.copiedAfter)
                               : Word(0);
        ForgetRecentNodes(state);  // the numbers now name other nodes
        ForgetMissingNodes(state);
        RootClick(state, ui);
        return;
    }
    ForgetMissingNodes(state);
    const TNodes& nodes = state.Nodes();
    // The node in the chain row of the middle column, clamped to the last column, anchors the
    // view: if it survived, the layout is redone around it, else the view centres on the root, on
    // node 1 when the root is invalid, or on 0 for an empty map.
    const int pivot =
        state.grid.CellNode[std::min<int>(state.grid.MidCol, kGridCols - 1)][kChainRow];
    if (IsNode(nodes, pivot)) {
        Relayout(state, ui);
    } else {
        ShowInCentre(state, IsNode(nodes, nodes.Root) ? nodes.Root : (nodes.Count ? 1 : 0), ui);
    }
}

}  // namespace

// The whole node table is copied up front, because the difference can only be found once the
// command is over.
EditScope::EditScope(MapState& state, std::string label, bool renumbers)
    : state_(state),
      label_(std::move(label)),
      renumbers_(renumbers),
      before_(std::make_unique<TNodes>(state.Nodes())),
      copiedBefore_(state.CopiedNode),
      mapId_(state.mapId) {}

EditScope::~EditScope() {
    try {
        Commit();
    } catch (...) {
        // Out of memory for the record: the command stays done, only its undo is lost.
    }
}

bool EditScope::Commit() {
    // before_ is released by the first call, so a later call, including the destructor's, does
    // nothing.
    if (!before_) return false;
    if (state_.mapId != mapId_) {
        // Another map was opened meanwhile: the difference is between two maps, no edit.
        before_.reset();
        return false;
    }
    EditRecord record = DiffMaps(*before_, state_.Nodes(), std::move(label_));
    before_.reset();
    // Count and root are checked apart from the slots, because either can change while every slot
    // compares equal.
    if (record.changes.empty() && record.countBefore == record.countAfter &&
        record.rootBefore == record.rootAfter)
        return false;
    record.renumbers = renumbers_;
    record.copiedBefore = copiedBefore_;
    record.copiedAfter = state_.CopiedNode;
    state_.undo.Push(std::move(record));
    return true;
}

bool UndoEdit(MapState& state, ViewUi& ui) {
    if (!state.undo.CanUndo()) return false;
    // The record leaves one stack before it is applied and joins the other only after the view is
    // repaired.
    EditRecord record = state.undo.TakeUndo();
    ApplyRecord(state.Nodes(), record, true);
    ShowAfterRestore(state, record, true, ui);
    state.undo.PushUndone(std::move(record));
    return true;
}

bool RedoEdit(MapState& state, ViewUi& ui) {
    if (!state.undo.CanRedo()) return false;
    EditRecord record = state.undo.TakeRedo();
    ApplyRecord(state.Nodes(), record, false);
    ShowAfterRestore(state, record, false, ui);
    state.undo.PushRedone(std::move(record));
    return true;
}

}  // namespace zelvane
