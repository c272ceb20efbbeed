/*
 * Carries out the window toggle and minimise to tray. StepsFor turns the event and the window's
 * minimised and hidden state into steps. ToggleWindow applies those steps directly. MinimiseWatch
 * filters the window's state changes and, after the user minimises it, asks StepsFor whether to
 * hide it as well. RestoreInFront ends with RequestForeground, which is empty where the platform
 * has no foreground request.
 */
#include "shell/WindowToggle.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QTimer>
#include <QWidget>

#include "shell/WindowToggleRules.h"

namespace zelvane {
namespace {

WindowShowState ShowStateOf(const QWidget& window) {
    return {window.isMinimized(), !window.isVisible()};
}

// Being a child of the window, the watch is deleted with it. SetUpTrayIcon creates it only once
// per window.
class MinimiseWatch : public QObject {
public:
    MinimiseWatch(QWidget& window, std::function<bool()> miniToTray)
        : QObject(&window), window_(window), miniToTray_(std::move(miniToTray)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter always returns false, so the window still receives every event.
        if (watched != &window_ || event->type() != QEvent::WindowStateChange) return false;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only a change into the minimised state counts; repeated state changes while already
        // minimised are ignored.
        if (!window_.isMinimized() || change->oldState().testFlag(Qt::WindowMinimized))
            return false;
        // Hidden after the state change has gone through, and only if the
        // window is still minimised by then.
        QTimer::singleShot(0, this, [this] {
            const WindowSteps steps =
                StepsFor(WindowEvent::UserMinimise, ShowStateOf(window_), miniToTray_());
            if (steps.hide && window_.isMinimized()) window_.hide();
        });
        return false;
    }

private:
    QWidget& window_;
    std::function<bool()> miniToTray_;
};

}  // namespace

// Brings the window back and to the front. Show, raise and activate run after the state is set, so
// a hidden window is shown again too.
void RestoreInFront(QWidget& window) {
    // Clearing only the minimised bit keeps a maximised window maximised.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    RequestForeground(window);
}

void ToggleWindow(QWidget& window, bool miniToTray) {
    const WindowSteps steps = StepsFor(WindowEvent::Toggle, ShowStateOf(window), miniToTray);
    if (steps.restoreInFront) RestoreInFront(window);
    if (steps.minimise) window.showMinimized();
    if (steps.hide) window.hide();
}

void WatchMinimiseToTray(QWidget& window, std::function<bool()> miniToTray) {
    new MinimiseWatch(window, std::move(miniToTray));
}

}  // namespace zelvane
