// X11: a tray host owns the selection _NET_SYSTEM_TRAY_S<screen> while it
// runs (the system tray protocol); the server drops the ownership when the
// host ends, however it ends. One round trip on Qt's connection.
#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <string>

#include "platform/TrayPresence.h"
#include "platform/XcbBasics.h"

namespace zelvane {
namespace {

// The screen Qt opened: the one DISPLAY names (":0.1" is screen 1).
int ScreenNumber() {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    return screen;
}

xcb_atom_t TraySelection(xcb_connection_t* conn) {
    static xcb_atom_t atom = XCB_ATOM_NONE;  // one X server for the program's life
    if (atom != XCB_ATOM_NONE) return atom;
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
    atom = InternAtom(conn, name);
    return atom;
}

bool SelectionOwned(xcb_connection_t* conn) {
    const xcb_atom_t selection = TraySelection(conn);
    if (selection == XCB_ATOM_NONE) return false;
    auto* reply =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

// Desktops whose panel speaks only StatusNotifierItem (GNOME with its
// extension, for one); Qt shows the icon there over the bus.
bool NotifierHostOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

}  // namespace

bool SystemTrayPresent() {
    xcb_connection_t* conn = QtXcbConnection();
    if (!conn || xcb_connection_has_error(conn)) return QSystemTrayIcon::isSystemTrayAvailable();
    return SelectionOwned(conn) || NotifierHostOnBus();
}

}  // namespace zelvane
