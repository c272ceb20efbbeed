// X11: a window cannot make itself the foreground window; it asks the window
// manager with _NET_ACTIVE_WINDOW. Qt's activateWindow() sends that as an
// application request, which focus-stealing prevention may refuse for a
// window brought back by a hot key; this sends it as a pager-style request
// (source 2), which EWMH window managers honour, as the user asked for it.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/WindowToggle.h"
#include "platform/XcbBasics.h"

namespace zelvane {
namespace {

}  // namespace

// A window manager that minimises says so in its _NET_SUPPORTED list with
// the hidden state; one that lists no such state (or no window manager at
// all) leaves an iconify request unanswered.
bool WindowManagerMinimises() {
    xcb_connection_t* conn = QtXcbConnection();
    if (!conn) return true;  // not on X: the platform's own minimise
    const xcb_atom_t supported = InternAtom(conn, "_NET_SUPPORTED", true);
    const xcb_atom_t hidden = InternAtom(conn, "_NET_WM_STATE_HIDDEN", true);
    if (supported == XCB_ATOM_NONE || hidden == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    auto* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    const bool listed = std::find(atoms, atoms + count, hidden) != atoms + count;
    std::free(reply);
    return listed;
}

void RequestForeground(QWidget& window) {
    xcb_connection_t* conn = QtXcbConnection();
    if (!conn || !window.isWindow()) return;
    const xcb_atom_t active = InternAtom(conn, "_NET_ACTIVE_WINDOW", false);
    if (active == XCB_ATOM_NONE) return;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = active;
    message.data.data32[0] = 2;  // source: pager, i.e. the user's own request
    message.data.data32[1] = XCB_CURRENT_TIME;

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    xcb_send_event(conn, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(conn);
}

}  // namespace zelvane
