// X11: the message goes to the root window as client messages of 8-bit
// format, _NET_STARTUP_INFO_BEGIN first and _NET_STARTUP_INFO after, each
// naming a window made for the purpose, with the property-change mask. The
// program has no connection of its own yet: it opens one for this.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/StartupNotice.h"
#include "platform/XcbBasics.h"

namespace zelvane {
namespace {

void Broadcast(const std::string& message) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return;
    }
    const xcb_window_t root = it.data->root;
    const xcb_atom_t begin = InternAtom(conn, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = InternAtom(conn, "_NET_STARTUP_INFO");
    const xcb_window_t sender = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    bool first = true;
    for (const auto& piece : StartupMessagePieces(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = first ? begin : more;
        std::memcpy(event.data.data8, piece.data(), piece.size());
        xcb_send_event(conn, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
    }
    xcb_destroy_window(conn, sender);
    // Waits until the server has taken every message.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    xcb_disconnect(conn);
}

}  // namespace

void EndStartupNotice() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (!id || !*id) return;
    const std::string message = StartupRemoveMessage(id);
    ::unsetenv("DESKTOP_STARTUP_ID");
    Broadcast(message);
}

}  // namespace zelvane
