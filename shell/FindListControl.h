// The find list under the search box: the best matches over the whole map,
// updated at each key. Up and Down choose a row, Enter shows the chosen node,
// Ctrl+Enter runs its attachment, Esc closes the list. Enter with no row
// chosen is left to the search box.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "view/FindList.h"
#include "view/MapState.h"

class QLineEdit;
class QListWidget;
class QWidget;

namespace zelvane {

struct FindListHooks {
    MapState* state = nullptr;
    ViewUi* ui = nullptr;                                // for the relayout of a chosen node
    std::function<void(int node)> launch;                // runs a node's attachment
    std::function<void(std::function<void()>)> guarded;  // the general error handler
};

class FindListControl : public QObject {
    Q_OBJECT
public:
    // The list is a child of `window`, placed under `edit`.
    FindListControl(QLineEdit& edit, QWidget& window, FindListHooks hooks);

    QListWidget* List();  // made at the first find, or here
    // The rows shown, best first; empty while the list is closed.
    const std::vector<FindRow>& Rows() const { return rows_; }
    int ChosenRow() const;  // -1: none
    void Close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Shown() const;
    void Refresh();
    void Place();
    void Choose(int delta);
    void ShowNode(int node);

    QLineEdit& edit_;
    QWidget& window_;
    FindListHooks hooks_;
    QListWidget* list_ = nullptr;
    std::vector<FindRow> rows_;
};

}  // namespace zelvane
