/*
 * Turns keys on the map grid into moves of the focus cell and into the actions a pointer would
 * take there. The event filter sends each key press to KeyPress, which either steps the cell
 * through NextFocusCell and MoveTo or calls a hook. Presses go through PressFocusCell, which puts
 * the focus cell's node into SelNode before the press hook runs. Node-menu shortcuts are caught at
 * ShortcutOverride so they act on that node. All state lives in the shared MapState's grid; this
 * object keeps none of its own.
 */
#include "shell/GridKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "grid/NodeGridWidget.h"
#include "view/GridFocus.h"

namespace zelvane {
namespace {

// Keys that the node menu's items take as shortcuts while the grid has focus.
bool IsNodeShortcut(const QKeyEvent& key) {
    // The keypad flag is dropped, so a keypad Delete or Insert counts as the plain key.
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
        case Qt::Key_F2:
        case Qt::Key_Delete:
            return mods == Qt::NoModifier;
        case Qt::Key_Insert:
            // Shift+Insert belongs to the node menu too: the new-father item.
            return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        case Qt::Key_C:
        case Qt::Key_V:
            return mods == Qt::ControlModifier;
        default:
            return false;
    }
}

}  // namespace

GridKeys::GridKeys(NodeGridWidget& grid, GridKeyHooks hooks)
    : QObject(&grid), grid_(grid), hooks_(std::move(hooks)) {
    // StrongFocus lets both Tab and a click give the grid focus, so the Tab check in eventFilter
    // can see Tab reasons.
    grid.setFocusPolicy(Qt::StrongFocus);
    grid.installEventFilter(this);
}

// Returns 0 when SelCol or SelRow lies outside the kGridCols by kGridRows grid, so CellNode is
// never read out of range.
int GridKeys::FocusNode() const {
    const GridState& g = hooks_.state->grid;
    const bool inside =
        g.SelCol >= 0 && g.SelCol < kGridCols && g.SelRow >= 0 && g.SelRow < kGridRows;
    return inside ? g.CellNode[g.SelCol][g.SelRow] : 0;
}

void GridKeys::MoveTo(int col, int row) {
    GridState& g = hooks_.state->grid;
    // The old cell is repainted before SelCol and SelRow change, because CellRect is taken from
    // them; the 2-pixel margin clears a frame drawn just outside the cell.
    grid_.update(grid_.CellRect(g.SelCol, g.SelRow).adjusted(-2, -2, 2, 2));
    g.SelCol = col;
    g.SelRow = row;
    grid_.ShowKeyFocus(true);
    grid_.update(grid_.CellRect(col, row).adjusted(-2, -2, 2, 2));
    hooks_.focusMoved();
}

void GridKeys::FocusCentre() { MoveTo(kCentreCol, kChainRow); }

void GridKeys::PressFocusCell(Qt::MouseButton button, int xInCell) {
    hooks_.state->grid.SelNode = FocusNode();
    hooks_.press(button, xInCell);
}

// Enter: a click outside the run area; Ctrl+Enter: a click inside it.
bool GridKeys::Enter(bool launch) {
    GridState& g = hooks_.state->grid;
    const int col = g.SelCol, row = g.SelRow;
    // An xInCell of ColumnWidth()-1 puts the press at the cell's right edge, inside the run area;
    // 0 puts it at the left edge, outside it.
    PressFocusCell(Qt::LeftButton, launch ? grid_.ColumnWidth() - 1 : 0);
    // The press can relayout the grid. col and row were read before it, so a changed CellNode
    // there means the selected node moved.
    if (HoldsNode(g.SelNode) && g.CellNode[col][row] != g.SelNode) {
        // It moved: the focus follows it into the centre, or into its column's chain row.
        const GridCell moved =
            row == kChainRow ? GridCell{kCentreCol, kChainRow} : GridCell{col, kChainRow};
        const GridCell kept = KeepFocusCell(g, moved);
        MoveTo(kept.col, kept.row);
    }
    return true;
}

bool GridKeys::KeyPress(const QKeyEvent& key) {
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    GridState& g = hooks_.state->grid;
    // Returns true even when there is no next cell, so an arrow at the grid's edge is still used
    // up rather than passed on.
    const auto step = [&](FocusStep s) {
        if (auto to = NextFocusCell(g, {g.SelCol, g.SelRow}, s)) MoveTo(to->col, to->row);
        return true;
    };
    const auto run = [](const std::function<void()>& command) {
        command();
        return true;
    };
    // With Alt held, only Left, Right and Home are taken; any other Alt key goes on.
    if (mods == Qt::AltModifier) {  // Back, Forward and Root
        switch (key.key()) {
            case Qt::Key_Left:
                return run(hooks_.back);
            case Qt::Key_Right:
                return run(hooks_.forward);
            case Qt::Key_Home:
                return run(hooks_.root);
            default:
                return false;
        }
    }
    const bool plain = mods == Qt::NoModifier;
    switch (key.key()) {
        case Qt::Key_Up:
            return plain && step(FocusStep::Up);
        case Qt::Key_Down:
            return plain && step(FocusStep::Down);
        case Qt::Key_Left:
            return plain && step(FocusStep::Left);
        case Qt::Key_Right:
            return plain && step(FocusStep::Right);
        case Qt::Key_Home:
            if (!plain) return false;
            FocusCentre();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter passes launch as true. Enter with Shift or Alt returns false.
            return (plain || mods == Qt::ControlModifier) && Enter(mods == Qt::ControlModifier);
        case Qt::Key_Menu:
        case Qt::Key_F10: {
            // F10 counts only with Shift, and the Menu key only with no modifier; a plain F10
            // returns false.
            if (key.key() == Qt::Key_F10 ? mods != Qt::ShiftModifier : !plain) return false;
            PressFocusCell(Qt::RightButton, 0);
            // The menu opens at the cell's centre, and only when the right press left a node
            // selected; on an empty cell the key is still used up.
            if (HoldsNode(g.SelNode))
                hooks_.menu(grid_.mapToGlobal(grid_.CellRect(g.SelCol, g.SelRow).center()));
            return true;
        }
        case Qt::Key_Backspace:
            return plain && run(hooks_.back);
        case Qt::Key_Slash:  // Shift+7 on some keyboards
            // Slash is taken with or without Shift.
            return (mods & ~Qt::ShiftModifier) == Qt::NoModifier && run(hooks_.toSearch);
        case Qt::Key_F:
            return mods == Qt::ControlModifier && run(hooks_.toSearch);
        case Qt::Key_Escape:
            return plain && run(hooks_.hide);
        default:
            return false;
    }
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &grid_) return false;
    switch (event->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Other focus reasons leave the focus cell where it is. Returning false lets the grid
            // handle the focus as usual.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) FocusCentre();
            return false;
        }
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!IsNodeShortcut(*key)) return false;
            // The node menu's shortcuts act on the focus cell, as a press on it would.
            hooks_.state->grid.SelNode = FocusNode();
            if (!HoldsNode(hooks_.state->grid.SelNode)) {
                // Accepting the override makes the key a plain key press, which KeyPress does not
                // take, so no shortcut fires.
                key->accept();  // no node there: the key does nothing
                return true;
            }
            // Returning false lets the shortcut run on the node just put into SelNode.
            hooks_.nodeKey();
            return false;
        }
        case QEvent::KeyPress:
            return KeyPress(*static_cast<QKeyEvent*>(event));
        default:
            return false;
    }
}

}  // namespace zelvane
