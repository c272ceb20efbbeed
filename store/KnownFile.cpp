/*
 * Hashes map bytes and compares a known file's stamp and bytes with what is on disk now.
 */
#include "store/KnownFile.h"

#include <functional>

#include "store/FileError.h"
#include "store/OpenRegular.h"

namespace zelvane {

// std::hash need only give equal results within one run of the program.
std::uint64_t ContentHash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

DiskVersion CompareWithDisk(KnownFile& known) {
    const FileStamp now = StampOf(known.path);
    if (!now.valid) return DiskVersion::Missing;
    if (now == known.stamp) return DiskVersion::Same;
    if (now.size != known.stamp.size) return DiskVersion::Changed;
    try {
        // Reading at most one byte more than expected shows a file that grew after the stat as
        // Changed.
        const std::string bytes = ReadRegularFile(known.path, known.stamp.size + 1);
        if (bytes.size() != known.stamp.size || ContentHash(bytes) != known.hash)
            return DiskVersion::Changed;
    } catch (const FileError&) {
        return DiskVersion::Changed;  // unreadable now: not ours to replace unasked
    }
    known.stamp = now;
    return DiskVersion::Same;
}

}  // namespace zelvane
