// The locale that gives the case of characters beyond ASCII, shared by the
// searches of the map (names and the find list).
#pragma once

#include <locale.h>

namespace zelvane {

// C.UTF-8's character classes, made once; null where that locale is missing.
locale_t CaseLocale();

}  // namespace zelvane
