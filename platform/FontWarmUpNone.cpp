#include "platform/FontWarmUp.h"

namespace zelvane {

// Without fontconfig there is nothing to load ahead.
FontWarmUp::FontWarmUp() = default;
FontWarmUp::~FontWarmUp() = default;

}  // namespace zelvane
