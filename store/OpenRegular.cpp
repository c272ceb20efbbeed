/*
 * Opens files for reading without ever blocking on special files, and reads them into one growing
 * buffer. OpenRegularFile opens with O_NONBLOCK, uses fstat to check that the file is regular,
 * then clears O_NONBLOCK. ReadOn fills a FileBytes until the end of the file or a byte limit.
 * ReadRegularFile chains the two and uses the file's size as the first buffer size.
 */
#include "store/OpenRegular.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/FileError.h"

namespace zelvane {

std::string NotRegularReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "Is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
    if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
    return "Not a regular file";
}

OpenedFile OpenRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
    OpenedFile file{Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))};
    if (file.fd.get() < 0)
        throw FileError(FileErrorText("Cannot open file", path, std::strerror(errno)));
    if (::fstat(file.fd.get(), &file.st) != 0)
        throw FileError(FileErrorText("Cannot open file", path, std::strerror(errno)));
    if (!S_ISREG(file.st.st_mode))
        throw FileError(FileErrorText("Cannot open file", path, NotRegularReason(file.st.st_mode)));
    // Regular files never block; reads then behave as usual.
    ::fcntl(file.fd.get(), F_SETFL, ::fcntl(file.fd.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

void ReadOn(int fd, FileBytes& bytes, std::size_t sizeHint, std::size_t limit,
            const std::string& path) {
    while (!bytes.ended && bytes.size < limit) {
        if (bytes.size == bytes.capacity) {  // first read, a file that grew, or one without a size
            // sizeHint+1 leaves room for the zero-length read that marks the end. For example, a
            // 400000-byte file with a 1 MB limit gets a single 400001-byte buffer, and its last
            // read returns 0.
            std::size_t larger =
                std::min(limit, std::max({sizeHint + 1, 2 * bytes.capacity, std::size_t(65536)}));
            std::unique_ptr<char[]> grown(new char[larger]);
            if (bytes.size) std::memcpy(grown.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(grown);
            bytes.capacity = larger;
        }
        ssize_t got = ::read(fd, bytes.data.get() + bytes.size, bytes.capacity - bytes.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(FileErrorText("Cannot read file", path, std::strerror(errno)));
        if (got == 0) bytes.ended = true;
        // A read of 0 sets ended and adds nothing. If the limit is reached first, ended stays
        // false.
        bytes.size += got;
    }
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
    const OpenedFile file = OpenRegularFile(path);
    FileBytes bytes;
    // st_size is capped at limit, so a large reported size never makes the first buffer bigger
    // than limit.
    ReadOn(file.fd.get(), bytes, std::min(limit, std::size_t(file.st.st_size)), limit, path);
    return std::string(bytes.view());
}

}  // namespace zelvane
