#include "platform/FontWarmUp.h"

namespace zelvane {

// Without fontconfig there is nothing to load ahead.
FontWarmUp::FontWarmUp() = default;
FontWarmUp::~FontWarmUp() = default;
void FontWarmUp::Wait() {}
QtFontListWarmUp::QtFontListWarmUp(FontWarmUp&) {}
QtFontListWarmUp::~QtFontListWarmUp() = default;

}  // namespace zelvane
