#include "shell/GridKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "view/GridFocus.h"

namespace zelvane {
namespace {

// Keys that the node menu's items take as shortcuts while the grid has focus.
bool IsNodeShortcut(const QKeyEvent& key) {
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
        case Qt::Key_F2:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
            return mods == Qt::NoModifier ||
                   (key.key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
        case Qt::Key_C:
        case Qt::Key_V:
            return mods == Qt::ControlModifier;
        default:
            return false;
    }
}

}  // namespace

GridKeys::GridKeys(QWidget& grid, GridKeyHooks hooks)
    : QObject(&grid), grid_(grid), hooks_(std::move(hooks)) {
    grid.setFocusPolicy(Qt::StrongFocus);
    grid.installEventFilter(this);
}

int GridKeys::FocusNode() const {
    const GridState& g = hooks_.state->grid;
    const bool inside =
        g.SelCol >= 0 && g.SelCol < kGridCols && g.SelRow >= 0 && g.SelRow < kGridRows;
    return inside ? g.CellNode[g.SelCol][g.SelRow] : 0;
}

void GridKeys::MoveTo(int col, int row) {
    hooks_.state->grid.SelCol = col;
    hooks_.state->grid.SelRow = row;
    hooks_.focusMoved();
}

void GridKeys::FocusCentre() { MoveTo(kCentreCol, kChainRow); }

void GridKeys::PressFocusCell(Qt::MouseButton button, int xInCell) {
    hooks_.state->grid.SelNode = FocusNode();
    hooks_.press(button, xInCell);
}

bool GridKeys::KeyPress(const QKeyEvent& key) {
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    GridState& g = hooks_.state->grid;
    const auto step = [&](FocusStep s) {
        if (auto to = NextFocusCell(g, {g.SelCol, g.SelRow}, s)) MoveTo(to->col, to->row);
        return true;
    };
    if (mods == Qt::AltModifier) {  // Back, Forward and Root
        const std::function<void()>* command = key.key() == Qt::Key_Left    ? &hooks_.back
                                               : key.key() == Qt::Key_Right ? &hooks_.forward
                                               : key.key() == Qt::Key_Home  ? &hooks_.root
                                                                            : nullptr;
        if (command) (*command)();
        return command != nullptr;
    }
    switch (key.key()) {
        case Qt::Key_Up:
            return mods == Qt::NoModifier && step(FocusStep::Up);
        case Qt::Key_Down:
            return mods == Qt::NoModifier && step(FocusStep::Down);
        case Qt::Key_Left:
            return mods == Qt::NoModifier && step(FocusStep::Left);
        case Qt::Key_Right:
            return mods == Qt::NoModifier && step(FocusStep::Right);
        case Qt::Key_Home:
            if (mods != Qt::NoModifier) return false;
            FocusCentre();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (mods != Qt::NoModifier && mods != Qt::ControlModifier) return false;
            const bool launch = mods == Qt::ControlModifier;
            const int col = g.SelCol, row = g.SelRow;
            // Enter: a click outside the run area; Ctrl+Enter: a click inside it.
            PressFocusCell(Qt::LeftButton, launch ? hooks_.columnWidth() - 1 : 0);
            if (!launch && HoldsNode(g.SelNode)) {
                // The focus follows the node: into the centre, or the chain row of its column.
                const GridCell moved =
                    row == kChainRow ? GridCell{kCentreCol, kChainRow} : GridCell{col, kChainRow};
                const GridCell kept = KeepFocusCell(g, moved);
                MoveTo(kept.col, kept.row);
            }
            return true;
        }
        case Qt::Key_Menu:
        case Qt::Key_F10:
            if (key.key() == Qt::Key_F10 && mods != Qt::ShiftModifier) return false;
            PressFocusCell(Qt::RightButton, 0);
            if (HoldsNode(g.SelNode)) {
                const QRect cell(g.SelCol * hooks_.columnWidth(), g.SelRow * 38,
                                 hooks_.columnWidth(), 38);
                hooks_.menu(grid_.mapToGlobal(cell.center()));
            }
            return true;
        case Qt::Key_Backspace:
            if (mods != Qt::NoModifier) return false;
            hooks_.back();
            return true;
        case Qt::Key_Slash:
            if (mods != Qt::NoModifier) return false;
            hooks_.toSearch();
            return true;
        case Qt::Key_F:
            if (mods != Qt::ControlModifier) return false;
            hooks_.toSearch();
            return true;
        case Qt::Key_Escape:
            if (mods != Qt::NoModifier) return false;
            hooks_.hide();
            return true;
        default:
            return false;
    }
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &grid_) return false;
    switch (event->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) FocusCentre();
            return false;
        }
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!IsNodeShortcut(*key)) return false;
            // The node menu's shortcuts act on the focus cell, as a press on it would.
            hooks_.state->grid.SelNode = FocusNode();
            if (!HoldsNode(hooks_.state->grid.SelNode)) {
                key->accept();  // no node there: the key does nothing
                return true;
            }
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
