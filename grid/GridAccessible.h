// The map grid for assistive technologies: a table of 29 rows by 11 columns
// whose cells are named by their nodes. Made only when an assistive
// technology asks (InstallGridAccessibility installs the factory).
#pragma once

#include <QAccessibleWidget>
#include <array>

#include "view/MapState.h"

namespace zelvane {

class NodeGridWidget;

// Once per process; cheap: nothing is made until someone asks for the grid.
void InstallGridAccessibility();

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(NodeGridWidget* grid);
    ~GridAccessible() override;

    static int ChildIndex(int col, int row) { return row * kGridCols + col; }

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kGridCols; }
    int rowCount() const override { return kGridRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // After a relayout: every cell made so far whose words changed says so.
    void Relaid();

private:
    NodeGridWidget* Grid() const;
    QString Heard(int index) const;  // a cell's name and description, as last told

    static constexpr int kCells = kGridCols * kGridRows;
    mutable std::array<QAccessible::Id, kCells> cells_{};  // 0: not made yet
    mutable std::array<QString, kCells> heard_;
};

}  // namespace zelvane
