// The desktop's start-up notification (the busy cursor and the "starting"
// entry a launcher shows until the program's window appears). A start that
// hands over to the running instance shows no window of its own, so it ends
// the notice itself with the "remove" message of the freedesktop start-up
// notification protocol, broadcast over X11.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// "remove: ID=\"<id>\"", the id quoted, its '"' and '\' escaped.
std::string StartupRemoveMessage(std::string_view id);

// The message in the pieces of 20 bytes each X client message carries, the
// last ended by a NUL and padded with NULs. Plain C++.
std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message);

// Ends the notice of this start, if the desktop gave one (DESKTOP_STARTUP_ID),
// and takes the id out of the environment. Nothing without an X display.
void EndStartupNotice();

}  // namespace zelvane
