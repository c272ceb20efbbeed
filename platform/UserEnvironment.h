// The environment the user started the program with. What the program later
// sets for itself (the Qt platform it chose, say) must not reach the programs
// and files it opens for the user.
#pragma once

#include <QProcessEnvironment>

namespace zelvane {

// The variables as they were when the program was loaded, before main() ran,
// without those that announced this program's own start to the desktop
// (DESKTOP_STARTUP_ID, XDG_ACTIVATION_TOKEN): they are used up.
QProcessEnvironment UserEnvironment();

// `env` without the variables that announced a start to the desktop.
QProcessEnvironment WithoutStartNotice(QProcessEnvironment env);

}  // namespace zelvane
