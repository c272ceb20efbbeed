// Platforms without a global hot key here: registration reports Unsupported.
#include "platform/GlobalHotKeyBackend.h"

namespace zelvane {

std::unique_ptr<GlobalHotKey::Backend> MakeHotKeyBackend(std::function<void()>) { return nullptr; }

}  // namespace zelvane
