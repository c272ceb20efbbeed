/*
 * Takes a main window's owned top-level windows off screen and brings them back, keeping the list
 * in a child object of the main window. PutAwayOwnedWindows records each visible, non-minimised
 * window whose parent chain reaches the main window, and BringBackOwnedWindows empties that record
 * as it shows them again.
 */
#include "platform/OwnedWindows.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace zelvane {
namespace {

// The object name by which StoreOf finds the same store again among the main window's direct
// children, so that one list is shared across calls.
constexpr char kStoreName[] = "zelvaneOwnedWindows";

// What was put away, kept on the main window.
class Store : public QObject {
public:
    using QObject::QObject;
    // QPointer, so a window deleted while put away reads as null instead of dangling.
    QList<QPointer<QWidget>> windows;
};

Store& StoreOf(QWidget& main) {
    // Made on first use as a child of `main`, so it is deleted with the main window.
    auto* store = main.findChild<Store*>(QLatin1String(kStoreName), Qt::FindDirectChildrenOnly);
    if (!store) {
        store = new Store(&main);
        store->setObjectName(QLatin1String(kStoreName));
    }
    return *store;
}

// Starts at the parent, not at `w`: a window parented to a dialog of `main` still counts as owned.
bool OwnedBy(const QWidget* w, const QWidget* main) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == main) return true;
    return false;
}

}  // namespace

void PutAwayOwnedWindows(QWidget& main) {
    Store& store = StoreOf(main);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &main || !w->isVisible() || !OwnedBy(w, &main)) continue;
        // Left out of the list, so BringBackOwnedWindows will not un-minimise it.
        if (w->isMinimized()) continue;  // already out of the way: leave it so
        store.windows << w;
        if (w->isModal()) {
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        } else {
            w->hide();
        }
    }
}

void BringBackOwnedWindows(QWidget& main) {
    Store& store = StoreOf(main);
    // Emptied before anything is shown, so a second BringBackOwnedWindows finds nothing to show
    // again.
    const QList<QPointer<QWidget>> windows = std::exchange(store.windows, {});
    for (const QPointer<QWidget>& w : windows) {
        if (!w) continue;  // closed meanwhile
        // Undoes the minimising that PutAwayOwnedWindows applied to modal dialogs.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        if (w->isModal()) w->activateWindow();  // the dialog keeps the input, as before
    }
}

}  // namespace zelvane
