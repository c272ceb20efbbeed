#include "shell/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "dialogs/AppInfo.h"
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
    WatchMinimiseToTray(window, [&window] { return window.Config().MiniToTray; });
    return *new TrayIcon(window);
}

void ApplyShowTray(MainWindow& window) {
    SetUpTrayIcon(window).Icon().setVisible(window.Config().ShowTray);
}

void ToggleMainWindow(MainWindow& window) { ToggleWindow(window, window.Config().MiniToTray); }

}  // namespace zelvane
