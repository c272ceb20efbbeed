// Platforms without an X server of their own: Qt's answer.
#include <QSystemTrayIcon>

#include "platform/TrayPresence.h"

namespace zelvane {

bool SystemTrayPresent() { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace zelvane
