// What the X11 parts share: Qt's connection to the X server and atoms by name.
#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace zelvane {

// Qt's connection; null when Qt does not run on X11.
xcb_connection_t* QtXcbConnection();

// The atom called `name`; XCB_ATOM_NONE when the server has none by that name
// and `onlyIfExists`, or when it does not answer.
xcb_atom_t InternAtom(xcb_connection_t* conn, std::string_view name, bool onlyIfExists = false);

}  // namespace zelvane
