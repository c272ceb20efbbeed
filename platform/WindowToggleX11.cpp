// X11: a window cannot make itself the foreground window; it asks the window
// manager with _NET_ACTIVE_WINDOW. Qt's activateWindow() sends that as an
// application request, which focus-stealing prevention may refuse for a
// window brought back by a hot key; this sends it as a pager-style request
// (source 2), which EWMH window managers honour, as the user asked for it.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

#include "platform/WindowToggle.h"

namespace zelvane {

void RequestForeground(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn || !window.isWindow()) return;

    static const char kName[] = "_NET_ACTIVE_WINDOW";
    auto* atom =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom->atom;
    message.data.data32[0] = 2;  // source: pager, i.e. the user's own request
    message.data.data32[1] = XCB_CURRENT_TIME;
    std::free(atom);

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    xcb_send_event(conn, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(conn);
}

}  // namespace zelvane
