#include "store/MapSave.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "store/Fd.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

std::string Reason(int err) { return std::strerror(err); }

std::mutex hookMutex;
std::function<void(const std::string&)> beforeSwapHook;

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
}

std::string NameOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::size_t NameMax(const std::string& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 16 ? static_cast<std::size_t>(max) : 255;
}

// `name` cut to `bytes`, never inside a UTF-8 sequence.
std::string CutName(const std::string& name, std::size_t bytes) {
    if (name.size() <= bytes) return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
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

// The file system cannot swap or refuse to replace: the plain rename it is.
bool Unsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// Moves `temp` to `target`. True when a file was there and now is at `temp`.
bool PutInPlace(const std::string& temp, const std::string& target, const WriteOptions& options,
                const std::string& path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
            return true;
        int err = errno;
        if (err == ENOENT) {  // nothing there: place it unless something arrives meanwhile
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
                return false;
            err = errno;
            if (err == EEXIST) continue;  // it did: swap it out and look at it
        }
        if (!Unsupported(err))
            throw FileError(FileErrorText("Cannot create file", path, Reason(err)));
        // Check and rename, as near together as it gets here.
        const bool there = Exists(target);
        if ((there && options.expectNoFile) ||
            (there && options.isExpected && !options.isExpected(target)))
            throw FileChangedError(path);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
        return false;
    }
    throw FileError(FileErrorText("Cannot create file", path, Reason(EEXIST)));
}

// The file displaced by our swap, now at `temp`: dropped when it is what the
// caller meant to replace, else kept under a conflict name. Returns that name.
std::string SettleDisplaced(const std::string& temp, const std::string& target,
                            const WriteOptions& options) {
    const bool expected =
        !options.expectNoFile && (!options.isExpected || options.isExpected(temp));
    if (expected) {
        ::unlink(temp.c_str());
        return {};
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string beside = ConflictPath(target, std::time(nullptr));
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, beside.c_str(), RENAME_NOREPLACE) == 0)
            return beside;
        if (Unsupported(errno) && ::rename(temp.c_str(), beside.c_str()) == 0) return beside;
        if (errno != EEXIST) break;
    }
    return temp;  // kept all the same, under the temporary name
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

std::string ConflictPath(const std::string& path, std::time_t now) {
    std::string folder = FolderOf(path), name = NameOf(path);
    if (path.find('/') == std::string::npos) folder.clear();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local);
    const std::size_t max = NameMax(folder.empty() ? "." : folder);
    for (int n = 1;; ++n) {
        const std::string tail = std::string(" (冲突 ") + stamp + ")" +
                                 (n > 1 ? " " + std::to_string(n) : std::string()) + ".zelv";
        const std::string candidate =
            folder + CutName(name, max > tail.size() ? max - tail.size() : 0) + tail;
        if (!Exists(candidate)) return candidate;
    }
}

void SetBeforeSwap(std::function<void(const std::string& target)> hook) {
    std::lock_guard lock(hookMutex);
    beforeSwapHook = std::move(hook);
}

WriteOutcome WriteMapFile(const std::string& bytes, const std::string& path,
                          const WriteOptions& options) {
    const std::string target = WriteTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(FileErrorText("Cannot create file", path, NotRegularReason(old.st_mode)));
    if (exists && !MayWrite(target, old))
        throw FileError(FileErrorText("Cannot create file", path, Reason(EACCES)));
    // "<name>.XXXXXX", the name shortened when it would pass the limit.
    const std::string folder = FolderOf(target);
    const std::string prefix = target.find('/') == std::string::npos ? "" : folder;
    std::string temp =
        prefix + CutName(NameOf(target), NameMax(folder) - 7) + ".XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        const int err = errno;
        // The folder takes no new file but the file may be changed: the
        // user's permissions allow the change, only not this way of making it.
        if (exists && (err == EACCES || err == EPERM)) {
            if (options.beforeInPlace) options.beforeInPlace(target);
            return {WriteInPlace(target, bytes, path), {}};
        }
        throw FileError(FileErrorText("Cannot create file", path, Reason(err)));
    }
    WriteOutcome outcome;
    bool placed = false;
    try {
        mode_t mode = exists ? old.st_mode & 07777 : options.newMode & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }();
        if (::fchmod(fd.get(), mode) != 0 && errno != EPERM)
            throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
        if (exists && ::geteuid() == 0) (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
        WriteAll(fd.get(), bytes, path);
        if (options.sync && ::fsync(fd.get()) != 0)
            throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
        {
            std::lock_guard lock(hookMutex);
            if (beforeSwapHook) beforeSwapHook(target);
        }
        const bool displaced = PutInPlace(temp, target, options, path);
        placed = true;
        if (displaced) outcome.displacedPath = SettleDisplaced(temp, target, options);
        // The stamp of what we wrote, whatever lands under the name later.
        struct stat written {};
        if (::fstat(fd.get(), &written) == 0) outcome.stamp = StampOf(written);
    } catch (...) {
        if (!placed) ::unlink(temp.c_str());
        throw;
    }
    if (options.sync) SyncFolderOf(target);
    return outcome;
}

FileStamp SaveMapBytes(const std::string& bytes, const std::string& path,
                       const std::function<void(const std::string& target)>& beforeInPlace) {
    WriteOptions options;
    options.beforeInPlace = beforeInPlace;
    return WriteMapFile(bytes, path, options).stamp;
}

void SaveMap(const TNodes& nodes, const std::string& path) {
    SaveMapBytes(SerializeMap(nodes, path), path);  // long strings are refused before any write
}

}  // namespace zelvane
