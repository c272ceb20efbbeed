// Memory freed after a burst of temporary allocations (the start, a save:
// file images, serialised maps, copies) stays with the process until the
// allocator is told to hand it back; its free pages are then dropped.
#pragma once

namespace zelvane {

// Cheap (a walk over the allocator's free lists); does nothing where the C
// library has no such call.
void ReturnFreeMemory() noexcept;

}  // namespace zelvane
