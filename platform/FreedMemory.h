// Start-up allocates and frees a good deal (the map file read and checked,
// the font lists, the window's first layout); the C library keeps what was
// freed for later use, also on the heaps of the threads that helped and have
// ended. Given back to the system once the window is up, it no longer counts
// against the program. Plain C++.
#pragma once

namespace zelvane {

// Returns the freed pages of every heap to the system; nothing where the C
// library cannot.
void ReturnFreedMemory();

}  // namespace zelvane
