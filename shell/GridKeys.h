// The keyboard on the map grid: arrows move the focus cell (the cell the
// pointer's focus frame marks), and keys act on it as a click would.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "view/MapState.h"

class QKeyEvent;

namespace zelvane {

class NodeGridWidget;

struct GridKeyHooks {
    MapState* state = nullptr;
    std::function<void()> focusMoved;  // the status bar, as for a pointer move
    // A press of `button` on the focus cell, `xInCell` from its left edge;
    // SelNode is set before.
    std::function<void(Qt::MouseButton button, int xInCell)> press;
    std::function<void(const QPoint& globalPos)> menu;  // the node menu, after a right press
    std::function<void()> nodeKey;  // before a node-menu shortcut: enable its items
    std::function<void()> back, forward, root, toSearch, hide;
};

class GridKeys : public QObject {
    Q_OBJECT
public:
    GridKeys(NodeGridWidget& grid, GridKeyHooks hooks);

    // The focus cell back to the centre (Home, and the grid taking focus by Tab).
    void FocusCentre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPress(const QKeyEvent& key);
    bool Enter(bool launch);
    void PressFocusCell(Qt::MouseButton button, int xInCell);
    int FocusNode() const;
    void MoveTo(int col, int row);

    NodeGridWidget& grid_;
    GridKeyHooks hooks_;
};

}  // namespace zelvane
