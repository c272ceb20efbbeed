// Writing a map file without ever leaving half a map, and without replacing
// what is not ours to replace.
#pragma once

#include <functional>
#include <string>

#include "store/FileStamp.h"

namespace zelvane {

// Writes `bytes` as the file at `path`:
// - through symbolic links, even a dangling one (its target is created, the
//   link stays);
// - atomically: a temporary file beside it, fsync, rename over it, keeping
//   its mode (and owner, when run as root);
// - in place when the folder refuses new files but the file itself is
//   writable; `beforeInPlace(target)` runs first, to keep a copy of the old bytes.
// A read-only file (also for root), a folder, device or named pipe is never
// replaced: FileError "Cannot create file "<full path>". <reason>". Any other
// failure throws FileError naming the full path; the old file then stays.
// Returns the stamp of the file written.
FileStamp SaveMapBytes(const std::string& bytes, const std::string& path,
                       const std::function<void(const std::string& target)>& beforeInPlace = {});

// The file that writing to `path` reaches: symbolic links followed, the last
// one even when it names nothing yet.
std::string WriteTarget(const std::string& path);

}  // namespace zelvane
