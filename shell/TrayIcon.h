// The notification-area icon of the main window: a left click toggles the
// window, the right button opens the Start menu.
#pragma once

#include <QObject>

class QSystemTrayIcon;

namespace zelvane {

class TMForm;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(TMForm& form);  // a child of the form; hidden until ShowTray

    QSystemTrayIcon* TrayIcon1;

private:
    TMForm& form_;
};

// Creates the form's tray icon (once) and makes a minimised form hide itself
// when minimise to tray is on.
TrayIcon& SetUpTrayIcon(TMForm& form);
// Shows or hides the tray icon as the setting ShowTray says.
void ApplyShowTray(TMForm& form);
// The toggle of the tray icon and the hot key.
void TrayIcon1Click(TMForm& form);

}  // namespace zelvane
