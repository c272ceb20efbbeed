#include "store/KnownFile.h"

#include <unistd.h>

#include <cerrno>
#include <functional>

#include "store/FileError.h"
#include "store/OpenRegular.h"

namespace zelvane {

std::uint64_t ContentHash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

DiskVersion CompareWithDisk(KnownFile& known) {
    const FileStamp now = StampOf(known.path);
    if (!now.valid) return DiskVersion::Missing;
    if (now == known.stamp) return DiskVersion::Same;
    if (now.size != known.stamp.size) return DiskVersion::Changed;
    try {
        OpenedFile file = OpenRegularFile(known.path);
        std::string bytes(known.stamp.size + 1, '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(file.fd.get(), bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        if (got != known.stamp.size || ContentHash(bytes) != known.hash)
            return DiskVersion::Changed;
    } catch (const FileError&) {
        return DiskVersion::Changed;  // unreadable now: not ours to replace unasked
    }
    known.stamp = now;
    return DiskVersion::Same;
}

}  // namespace zelvane
