// Reading the window through Qt's accessibility interfaces in tests: the
// events told, the grid's table and cells, and a grid of its own on a map.
#pragma once

#include <QAccessible>
#include <QTemporaryDir>
#include <memory>

#include "grid/NodeGridWidget.h"
#include "settings/Settings.h"
#include "view/Layout.h"

namespace zelvane::testing {

struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
    QString name;  // of the object or its child, when the event came
};

inline QList<Heard>& Events() {
    static QList<Heard> events;
    return events;
}

inline void Record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    Events() << Heard{event->type(), event->object(), event->child(),
                      iface ? iface->text(QAccessible::Name) : QString()};
}

inline QList<Heard> FocusEvents(QObject* object) {
    QList<Heard> focus;
    for (const Heard& h : Events())
        if (h.type == QAccessible::Focus && h.object == object) focus << h;
    return focus;
}

inline QAccessibleInterface* Table(QWidget* grid) { return QAccessible::queryAccessibleInterface(grid); }

inline QAccessibleInterface* CellOf(QWidget* grid, int col, int row) {
    return Table(grid)->tableInterface()->cellAt(row, col);
}

inline QString Name(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }

// A grid widget of its own over a map, relaid as the window would.
struct LoneGrid : NullViewUi {
    QTemporaryDir files;
    MapState state;
    Settings settings;
    std::unique_ptr<NodeGridWidget> grid;

    explicit LoneGrid(std::unique_ptr<TNodes> map) {
        state.nodes = std::move(map);
        grid = std::make_unique<NodeGridWidget>(state, settings);
    }
    void RepaintGrid() override { grid->Relaid(); }
    void Show(int node, int pivotCol = kCentreCol) {
        state.grid.MidCol = Word(pivotCol);
        state.grid.CellNode[pivotCol][kChainRow] = node;
        Relayout(state, *this);
    }
};

}  // namespace zelvane::testing
