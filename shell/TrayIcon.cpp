#include "shell/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "shell/AppInfo.h"
#include "shell/MainForm.h"
#include "shell/WindowToggle.h"

namespace zelvane {

TrayIcon::TrayIcon(TMForm& form)
    : QObject(&form), TrayIcon1(new QSystemTrayIcon(this)), form_(form) {
    setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setIcon(QIcon(QStringLiteral(":/zelvane16.png")));
    TrayIcon1->setToolTip(kAppTitle);
    TrayIcon1->setContextMenu(form.StartMenu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Every left click toggles, also the second one of a quick pair.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    TrayIcon1Click(form_);
            });
}

TrayIcon& SetUpTrayIcon(TMForm& form) {
    if (auto* existing = form.findChild<TrayIcon*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    WatchMinimiseToTray(form, [&form] { return form.Config().MiniToTray; });
    return *new TrayIcon(form);
}

void ApplyShowTray(TMForm& form) {
    SetUpTrayIcon(form).TrayIcon1->setVisible(form.Config().ShowTray);
}

void TrayIcon1Click(TMForm& form) {
    ToggleWindow(form, form.Config().MiniToTray);
    if (form.isVisible() && !form.isMinimized()) form.ReadyToType();
}

}  // namespace zelvane
