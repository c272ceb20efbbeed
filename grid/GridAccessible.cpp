/*
 * Exposes NodeGridWidget as an accessible table. A factory, installed once, hands Qt a
 * GridAccessible for the widget. On first request the table makes each cell's GridCellAccessible,
 * registers it with Qt and keeps its id and its last-spoken text, with the index computed as row *
 * kGridCols + col. After a relayout, Relaid compares each made cell's current speech with the
 * stored text and raises change events only for the cells that differ.
 */
#include "grid/GridAccessible.h"

#include "grid/CellSpeech.h"
#include "grid/GridCellAccessible.h"
#include "grid/NodeGridWidget.h"

namespace zelvane {
namespace {

QAccessibleInterface* MakeGridAccessible(const QString& className, QObject* object) {
    // Any other object gets nullptr, so Qt goes on to its other factories; the class-name check is
    // what makes the static_cast below hold.
    if (className == QLatin1String(NodeGridWidget::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new GridAccessible(static_cast<NodeGridWidget*>(object));
    return nullptr;
}

}  // namespace

void InstallGridAccessibility() {
    // The static initializer runs once per process, even though each grid widget's constructor
    // calls this.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeGridAccessible);
        return true;
    }();
    (void)installed;
}

GridAccessible::GridAccessible(NodeGridWidget* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {}

GridAccessible::~GridAccessible() {
    // The cells belong to Qt's registry; they go with the table.
    for (QAccessible::Id id : cells_) {
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
}

NodeGridWidget* GridAccessible::Grid() const { return static_cast<NodeGridWidget*>(widget()); }

void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString GridAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? QStringLiteral("地图") : own;
    }
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
        const CellSpeech centre =
            SpeechForCell(Grid()->State(), kCentreCol, kChainRow, Grid()->AttachFolders());
        return centre.name.isEmpty() ? QStringLiteral("没有打开的地图")
                                     : QStringLiteral("当前节点：") + centre.name;
    }
    return QAccessibleWidget::text(t);
}

int GridAccessible::childCount() const { return kCells; }

QAccessibleInterface* GridAccessible::child(int index) const {
    if (index < 0 || index >= kCells) return nullptr;
    // A reference into the mutable array lets this const method store the new id.
    QAccessible::Id& id = cells_[std::size_t(index)];
    if (id == 0) {
        // With 11 columns, index 25 gives col 3, row 2.
        auto* cell = new GridCellAccessible(Grid(), index % kGridCols, index / kGridCols);
        id = QAccessible::registerAccessibleInterface(cell);
        // The text as spoken at creation is stored, so Relaid reports only later changes.
        heard_[std::size_t(index)] = Heard(index);
        return cell;
    }
    return QAccessible::accessibleInterface(id);
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->role() != QAccessible::Cell) return -1;
    const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
    // A cell that belongs to another table is not counted as a child here.
    if (!cell || cell->table() != this) return -1;
    return ChildIndex(cell->Col(), cell->Row());
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
    int col, row;
    // x and y are screen coordinates; a point outside every cell gives nullptr.
    if (!Grid()->CellAt(Grid()->mapFromGlobal(QPoint(x, y)), col, row)) return nullptr;
    return child(ChildIndex(col, row));
}

QAccessibleInterface* GridAccessible::focusChild() const {
    const GridState& g = Grid()->State().grid;
    // There is no focus child unless the widget has keyboard focus and the selection lies inside
    // the grid.
    if (!Grid()->hasFocus() || g.SelCol < 0 || g.SelCol >= kGridCols || g.SelRow < 0 ||
        g.SelRow >= kGridRows)
        return nullptr;
    return child(ChildIndex(g.SelCol, g.SelRow));
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= kGridRows || column < 0 || column >= kGridCols) return nullptr;
    return child(ChildIndex(column, row));
}

int GridAccessible::selectedCellCount() const { return int(selectedCells().size()); }

QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
    // The centre cell counts as selected only while a current node exists, matching
    // GridCellAccessible::isSelected.
    if (!HoldsNode(Grid()->State().grid.CurNode())) return {};
    return {child(ChildIndex(kCentreCol, kChainRow))};
}

QString GridAccessible::Heard(int index) const {
    const CellSpeech s = SpeechForCell(Grid()->State(), index % kGridCols, index / kGridCols,
                                       Grid()->AttachFolders());
    // The name and the description are joined into one string, which serves as the comparison key
    // in Relaid.
    return s.name + u'\n' + s.description;
}

void GridAccessible::Relaid() {
    for (int i = 0; i < kCells; ++i) {
        // Cells never made are skipped: no client has seen them, and they record fresh text when
        // they are made.
        if (cells_[std::size_t(i)] == 0) continue;
        QString now = Heard(i);
        if (now == heard_[std::size_t(i)]) continue;
        heard_[std::size_t(i)] = std::move(now);
        for (QAccessible::Event type : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
            QAccessibleEvent event(widget(), type);
            event.setChild(i);
            QAccessible::updateAccessibility(&event);
        }
    }
}

}  // namespace zelvane
