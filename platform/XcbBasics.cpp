/*
 * Hands the X11 code Qt's own xcb connection and interns atoms by name, waiting for the server's
 * reply each time.
 */
#include "platform/XcbBasics.h"

#include <QGuiApplication>

#include <cstdlib>

namespace zelvane {

xcb_connection_t* QtXcbConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* conn, std::string_view name, bool onlyIfExists) {
    auto* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, onlyIfExists, name.size(), name.data()), nullptr);
    // No reply, as when the request fails, gives XCB_ATOM_NONE; std::free of a null pointer does
    // nothing.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace zelvane
