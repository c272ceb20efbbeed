// One cell of the map grid for assistive technologies: named by its node,
// described by its place and what the node holds, with the actions a user
// has from the keys. It reads the grid as it is now, so a relayout needs no
// new cell; the table makes each cell once and owns it through Qt's registry.
#pragma once

#include <QAccessible>
#include <QPointer>

#include "grid/CellSpeech.h"

namespace zelvane {

class NodeGridWidget;

class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    static const QString& ShowAction();  // "显示", as Enter
    static const QString& OpenAction();  // "打开", as Ctrl+Enter

    GridCellAccessible(NodeGridWidget* grid, int col, int row);

    int Col() const { return col_; }
    int Row() const { return row_; }
    CellSpeech Speech() const;

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    bool HoldsNodeNow() const;

    QPointer<NodeGridWidget> grid_;
    int col_, row_;
};

}  // namespace zelvane
