#include "store/OpenRegular.h"

#include <fcntl.h>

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

}  // namespace zelvane
