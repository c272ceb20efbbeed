// Platforms without a foreground request here: show, raise and activate
// (done by the caller) are all there is.
#include "platform/WindowToggle.h"

namespace zelvane {

void RequestForeground(QWidget&) {}

bool WindowManagerMinimises() { return true; }

}  // namespace zelvane
