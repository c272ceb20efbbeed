// Whether a system tray is there now. Qt's own answer on X11 keeps saying yes
// after the tray host has gone; the tray's manager selection does not.
#pragma once

namespace zelvane {

// X11: the manager selection of the screen's tray (_NET_SYSTEM_TRAY_S<n>) has
// an owner, or a StatusNotifier host is on the session bus. Elsewhere: Qt's
// answer. Defined per platform.
bool SystemTrayPresent();

}  // namespace zelvane
