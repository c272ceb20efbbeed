// Platforms without a foreground request here: show, raise and activate
// (done by the caller) are all there is.
#include "shell/WindowToggle.h"

namespace zelvane {

void RequestForeground(QWidget&) {}

}  // namespace zelvane
