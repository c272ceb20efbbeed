// The notification-area icon of the main window: a left click toggles the
// window, the right button opens the Start menu.
#pragma once

#include <QObject>

class QSystemTrayIcon;

namespace zelvane {

class MainWindow;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(MainWindow& window);  // a child of the window; hidden until ShowTray

    QSystemTrayIcon& Icon() const { return *icon_; }

private:
    QSystemTrayIcon* icon_;
    MainWindow& window_;
};

// Creates the window's tray icon (once) and makes a minimised window hide
// itself when minimise to tray is on.
TrayIcon& SetUpTrayIcon(MainWindow& window);
// Shows or hides the tray icon as the setting ShowTray says.
void ApplyShowTray(MainWindow& window);
// Minimise to tray is on and the desktop shows a tray.
bool HidesToTray(MainWindow& window);
// The toggle of the tray icon and the hot key: minimise, or restore in front
// with the search box ready to type.
void ToggleMainWindow(MainWindow& window);

}  // namespace zelvane
