/*
 * Answers for one grid cell by reading the grid through a QPointer on each call, so a relayout
 * needs no new cell. After the widget is destroyed, the cell reports itself invalid and returns
 * empty results. The name and description come from SpeechForCell. The three actions are passed to
 * the widget's ActOnCell, which runs them later. Actions, focusability and selection exist only
 * while the cell holds a node.
 */
#include "grid/GridCellAccessible.h"

#include <QWindow>

#include "grid/GridAccessible.h"
#include "grid/NodeGridWidget.h"

namespace zelvane {

const QString& GridCellAccessible::ShowAction() {
    // A function-local static gives one shared name, which actionNames, doAction and the other
    // action methods compare by value.
    static const QString name = QStringLiteral("显示");
    return name;
}

const QString& GridCellAccessible::OpenAction() {
    static const QString name = QStringLiteral("打开");
    return name;
}

GridCellAccessible::GridCellAccessible(NodeGridWidget* grid, int col, int row)
    : grid_(grid), col_(col), row_(row) {}

bool GridCellAccessible::isValid() const { return !grid_.isNull(); }

QWindow* GridCellAccessible::window() const {
    // This is the handle of the widget's top-level window; it is null before that window has a
    // native window.
    return grid_ && grid_->window() ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* GridCellAccessible::parent() const {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
}

CellSpeech GridCellAccessible::Speech() const {
    if (!grid_) return {};
    return SpeechForCell(grid_->State(), col_, row_, grid_->AttachFolders());
}

bool GridCellAccessible::HoldsNodeNow() const {
    // col_ and row_ index CellNode directly; the table makes cells only for in-range indexes.
    return grid_ && HoldsNode(grid_->State().grid.CellNode[col_][row_]);
}

QString GridCellAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // Each call recomputes the speech, so the text follows the grid as it is now.
            return Speech().name;
        case QAccessible::Description:
            return Speech().description;
        default:
            return {};
    }
}

QRect GridCellAccessible::rect() const {
    if (!grid_) return {};
    const QRect cell = grid_->CellRect(col_, row_);
    return QRect(grid_->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State GridCellAccessible::state() const {
    QAccessible::State s;
    if (!grid_) {
        s.invalid = true;
        return s;
    }
    const bool node = HoldsNodeNow();
    const GridState& g = grid_->State().grid;
    s.focusable = node;
    s.selectable = node;
    s.selected = isSelected();
    // This matches GridAccessible::focusChild: the cell is focused only while the widget has focus
    // and its selection is this cell.
    s.focused = grid_->hasFocus() && g.SelCol == col_ && g.SelRow == row_;
    s.invisible = !grid_->isVisible();
    // The grid is larger than the window: most of it lies outside.
    s.offscreen = s.invisible || !grid_->visibleRegion().intersects(grid_->CellRect(col_, row_));
    return s;
}

void* GridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    // Other interface types give nullptr rather than falling back to a base class.
    return nullptr;
}

bool GridCellAccessible::isSelected() const {
    return col_ == kCentreCol && row_ == kChainRow && HoldsNodeNow();
}

QStringList GridCellAccessible::actionNames() const {
    if (!HoldsNodeNow()) return {};
    // showMenuAction is Qt's standard menu action name; the two custom names are returned as they
    // are by localizedActionName.
    return {ShowAction(), OpenAction(), showMenuAction()};
}

QString GridCellAccessible::localizedActionName(const QString& name) const {
    if (name == showMenuAction()) return QStringLiteral("节点菜单");
    return name;
}

QString GridCellAccessible::localizedActionDescription(const QString& name) const {
    if (name == ShowAction()) return QStringLiteral("设为当前节点");
    if (name == OpenAction()) return QStringLiteral("打开附件");
    if (name == showMenuAction()) return QStringLiteral("打开节点菜单");
    return {};
}

void GridCellAccessible::doAction(const QString& name) {
    // The check is repeated because the node may have gone since the client read the action list.
    if (!HoldsNodeNow()) return;
    if (name == ShowAction()) {
        grid_->ActOnCell(col_, row_, NodeGridWidget::CellCommand::Show);
    } else if (name == OpenAction()) {
        grid_->ActOnCell(col_, row_, NodeGridWidget::CellCommand::Open);
    } else if (name == showMenuAction()) {
        grid_->ActOnCell(col_, row_, NodeGridWidget::CellCommand::Menu);
    }
}

QStringList GridCellAccessible::keyBindingsForAction(const QString& name) const {
    if (name == ShowAction()) return {QStringLiteral("Return")};
    if (name == OpenAction()) return {QStringLiteral("Ctrl+Return")};
    // These are key names in Qt's key-sequence text form.
    if (name == showMenuAction()) return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
    return {};
}

}  // namespace zelvane
