// Without X11 there is no start-up notice to end; the id is still used up.
#include <cstdlib>

#include "platform/StartupNotice.h"

namespace zelvane {

void EndStartupNotice() { ::unsetenv("DESKTOP_STARTUP_ID"); }

}  // namespace zelvane
