// Without X key names the portal is asked without a preferred trigger and
// lets the user choose one.
#include "platform/PortalShortcuts.h"

namespace zelvane {

QString PortalTriggerFor(unsigned) { return {}; }

}  // namespace zelvane
