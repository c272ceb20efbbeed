#include "store/ReturnFreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvane {

void ReturnFreeMemory() noexcept {
#if defined(__GLIBC__)
    // Every arena, not only the calling thread's: the threads of the start
    // and the save worker each allocate in their own.
    ::malloc_trim(0);
#endif
}

}  // namespace zelvane
