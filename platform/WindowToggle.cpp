#include "platform/WindowToggle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/OwnedWindows.h"
#include "platform/WindowToggleRules.h"

namespace zelvane {
namespace {

// Set while the window is hidden because it was minimised. On X11 a hidden
// window is withdrawn, and the window manager then no longer reports it as
// minimised, so the window's own state cannot tell.
constexpr char kHiddenMinimised[] = "zelvaneHiddenMinimised";

WindowShowState ShowStateOf(const QWidget& window) {
    const bool hidden = !window.isVisible();
    return {window.isMinimized() || (hidden && window.property(kHiddenMinimised).toBool()), hidden};
}

// A minimised window that can be shown again by the program itself. On
// Wayland only the desktop brings a minimised window back (its task bar);
// some X window managers leave it on the screen instead.
bool MinimiseComesBack() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    return WindowManagerMinimises();
}

void HideMinimised(QWidget& window) {
    window.setProperty(kHiddenMinimised, true);
    window.hide();
}

class MinimiseWatch : public QObject {
public:
    MinimiseWatch(QWidget& window, std::function<bool()> miniToTray)
        : QObject(&window), window_(window), miniToTray_(std::move(miniToTray)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::WindowStateChange) return false;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (!window_.isMinimized() || change->oldState().testFlag(Qt::WindowMinimized))
            return false;
        // Hidden after the state change has gone through, and only if the
        // window is still minimised by then.
        QTimer::singleShot(0, this, [this] {
            const WindowSteps steps =
                StepsFor(WindowEvent::UserMinimise, ShowStateOf(window_), miniToTray_());
            if (steps.hide && window_.isMinimized()) HideMinimised(window_);
        });
        return false;
    }

private:
    QWidget& window_;
    std::function<bool()> miniToTray_;
};

}  // namespace

void RestoreInFront(QWidget& window) {
    window.setProperty(kHiddenMinimised, false);
    // Clearing only the minimised bit keeps a maximised window maximised.
    const Qt::WindowStates kept = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowActive);
    window.setWindowState(kept | Qt::WindowActive);
    // Once withdrawn, the widget and its native window can disagree about
    // being minimised; the native window's state decides how it is mapped.
    if (QWindow* handle = window.windowHandle()) handle->setWindowStates(kept);
    window.show();
    window.raise();
    window.activateWindow();
    RequestForeground(window);
}

bool ShowHiddenOnTaskBar(QWidget& window) {
    if (window.isVisible() || !window.property(kHiddenMinimised).toBool()) return false;
    window.setProperty(kHiddenMinimised, false);
    window.showMinimized();
    return true;
}

void ToggleWindow(QWidget& window, bool miniToTray) {
    const WindowSteps steps = StepsFor(WindowEvent::Toggle, ShowStateOf(window), miniToTray);
    // Its dialogs and the read-me window go and come back with it.
    if (steps.restoreInFront) {
        RestoreInFront(window);
        BringBackOwnedWindows(window);
    }
    if (steps.minimise) PutAwayOwnedWindows(window);
    if (steps.minimise && (steps.hide || !MinimiseComesBack())) {
        // Straight to hidden: on X11 an iconify request still on its way
        // to the window manager would come back after a quick restore and
        // minimise the window again. Hidden also where minimised would not
        // come back at the next toggle.
        HideMinimised(window);
    } else if (steps.minimise) {
        window.showMinimized();
    }
}

void WatchMinimiseToTray(QWidget& window, std::function<bool()> miniToTray) {
    new MinimiseWatch(window, std::move(miniToTray));
}

}  // namespace zelvane
