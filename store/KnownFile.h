// What the program knows of the map file it last read or wrote, so that a
// change made by another program is noticed before a save would undo it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/FileStamp.h"

namespace zelvane {

struct KnownFile {
    std::string path;        // as the caller names it (links are followed when it is used)
    FileStamp stamp;         // of the file just after it was read or written
    std::uint64_t hash = 0;  // of its bytes
    bool Valid() const { return stamp.valid; }
};

std::uint64_t ContentHash(std::string_view bytes);

// What is on disk now at `known.path` against what was read or written:
// Same when the stamp is unchanged, or when it changed but the bytes did not
// (a touch, a change of mode, a copy of the same bytes); `known.stamp` is then
// brought up to date. Missing when no file is there any more.
enum class DiskVersion { Same, Changed, Missing };
DiskVersion CompareWithDisk(KnownFile& known);

}  // namespace zelvane
