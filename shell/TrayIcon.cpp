#include "shell/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

#include "dialogs/AppInfo.h"
#include "platform/TrayPresence.h"
#include "platform/TrayWatch.h"
#include "platform/WindowToggle.h"
#include "shell/MainWindow.h"

namespace zelvane {

TrayIcon::TrayIcon(MainWindow& window)
    : QObject(&window), icon_(new QSystemTrayIcon(this)), window_(window) {
    setObjectName(QStringLiteral("TrayIcon"));
    icon_->setObjectName(QStringLiteral("trayIcon"));
    QIcon icon;  // 16 pixels, and 32 for a tray scaled by 2
    icon.addFile(QStringLiteral(":/zelvane16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/zelvane.png"), QSize(32, 32));
    icon_->setIcon(icon);
    icon_->setToolTip(kAppTitle);
    icon_->setContextMenu(window.Controls().startMenu);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Every left click toggles, also the second one of a quick pair.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    ToggleMainWindow(window_);
            });
}

TrayIcon& SetUpTrayIcon(MainWindow& window) {
    if (auto* existing = window.findChild<TrayIcon*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    WatchMinimiseToTray(window, [&window] { return HidesToTray(window); });
    auto* icon = new TrayIcon(window);
    // A tray host that starts later (or again) gets the icon.
    auto* watch = new TrayWatch(icon, {}, 1000);
    // The tray as it is now, so that one gone before the watch starts is a change.
    watch->Available();
    QObject::connect(watch, &TrayWatch::changed, icon, [&window](bool available) {
        if (available) {
            ApplyShowTray(window);
        } else if (window.Config().ShowTray) {
            // The tray that held the hidden window is gone: the task bar takes it.
            ShowHiddenOnTaskBar(window);
        }
    });
    QTimer::singleShot(1000, watch, [watch] { watch->Start(); });
    return *icon;
}

void ApplyShowTray(MainWindow& window) {
    SetUpTrayIcon(window).Icon().setVisible(window.Config().ShowTray);
}

bool HidesToTray(MainWindow& window) {
    // Without a tray the window would vanish with nothing to bring it back
    // but the hot key: it stays on the task bar instead.
    // Asked now: a tray that has just started may already show the icon.
    return window.Config().MiniToTray && SystemTrayPresent();
}

void ToggleMainWindow(MainWindow& window) {
    ToggleWindow(window, HidesToTray(window));
    if (window.isVisible() && !window.isMinimized()) window.ReadyToType();
}

}  // namespace zelvane
