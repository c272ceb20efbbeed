#include "platform/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvane {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);  // every arena, whole free pages inside them too
#endif
}

}  // namespace zelvane
