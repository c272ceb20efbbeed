/*
 * Creates the C.UTF-8 character-class locale once, on first call, and shares it.
 */
#include "view/CaseLocale.h"

namespace zelvane {

locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

}  // namespace zelvane
