#include "store/MapSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "store/Fd.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

std::string Reason(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
}

// Root may write anything; a file without write bits is still kept as the
// owner's "do not change this".
bool MayWrite(const std::string& target, const struct stat& st) {
    if (::access(target.c_str(), W_OK) != 0) return false;
    return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
        done += n;
    }
}

void SyncFolderOf(const std::string& file) {
    Fd fd(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

FileStamp WriteInPlace(const std::string& target, const std::string& bytes,
                       const std::string& path) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
    WriteAll(fd.get(), bytes, path);
    struct stat st {};
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0 ||
        ::fstat(fd.get(), &st) != 0)
        throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
    if (::close(fd.release()) != 0)
        throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
    return StampOf(st);
}

}  // namespace

std::string WriteTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) return target;
        const std::string next(link, n);
        target = next.front() == '/' ? next : FolderOf(target) + next;
    }
    return target;  // a loop: the system's own error follows
}

FileStamp SaveMapBytes(const std::string& bytes, const std::string& path,
                       const std::function<void(const std::string& target)>& beforeInPlace) {
    const std::string target = WriteTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(FileErrorText("Cannot create file", path, NotRegularReason(old.st_mode)));
    if (exists && !MayWrite(target, old))
        throw FileError(FileErrorText("Cannot create file", path, Reason(EACCES)));
    std::string temp = target + ".XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        const int err = errno;
        // The folder takes no new file but the file may be changed: the
        // user's permissions allow the change, only not this way of making it.
        if (exists && (err == EACCES || err == EPERM)) {
            if (beforeInPlace) beforeInPlace(target);
            return WriteInPlace(target, bytes, path);
        }
        throw FileError(FileErrorText("Cannot create file", path, Reason(err)));
    }
    try {
        mode_t mode = exists ? old.st_mode & 07777 : 0666 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }();
        if (::fchmod(fd.get(), mode) != 0 && errno != EPERM)
            throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
        if (exists && ::geteuid() == 0) (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
        WriteAll(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0)
            throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
        if (::close(fd.release()) != 0)
            throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolderOf(target);
    return StampOf(target);
}

void SaveMap(const TNodes& nodes, const std::string& path) {
    SaveMapBytes(SerializeMap(nodes, path), path);  // long strings are refused before any write
}

}  // namespace zelvane
