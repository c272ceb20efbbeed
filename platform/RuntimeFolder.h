// The user's private folder for the one-instance lock and the socket between
// instances.
#pragma once

#include <QString>

namespace zelvane {

// $XDG_RUNTIME_DIR (through Qt, which checks and makes it), or a folder of
// this user's own in the temporary folder, made with no access for others.
QString RuntimeFolder();

}  // namespace zelvane
