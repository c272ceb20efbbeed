// Opening and saving map files. Saving never leaves a half-written map behind.
#include "store/MapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "store/FileError.h"
#include "store/MapLayout.h"

namespace zelvane {
namespace {

// The largest file a map can be: 1024 records with four full strings each.
constexpr std::size_t kMaxMapBytes =
    layout::kHeaderSize + kSlotCount * (layout::kRecordSizeWithoutText + 4 * layout::kMaxStringBytes);

std::string Reason(int err) { return std::strerror(err); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The whole file, up to the largest size a map can have. The buffer is left
// uninitialised: filling 400 KB with zeros first costs as much as reading them.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

FileBytes ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError(FileErrorText("Cannot open file", path, Reason(errno)));
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode))
        throw FileError(FileErrorText("Cannot open file", path, Reason(EISDIR)));
    std::size_t capacity = std::min<std::size_t>(st.st_size > 0 ? st.st_size + 1 : 65536, kMaxMapBytes);
    FileBytes bytes{std::unique_ptr<char[]>(new char[capacity])};
    while (true) {
        if (bytes.size == capacity) {  // the file grew meanwhile, or reports no size
            if (capacity >= kMaxMapBytes) break;
            std::size_t larger = std::min(kMaxMapBytes, 2 * capacity);
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(grown);
            capacity = larger;
        }
        ssize_t got = ::read(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(FileErrorText("Cannot read file", path, Reason(errno)));
        if (got == 0) break;
        bytes.size += got;
    }
    return bytes;
}

// Writes to the file that a symbolic link points at, so the link survives.
std::string ResolveTarget(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return real;
    return path;
}

mode_t NewFileMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// A device or pipe cannot be replaced by renaming: write into it directly.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
    WriteAll(fd.get(), bytes, path);
    if (::close(fd.release()) != 0)
        throw FileError(FileErrorText("Cannot write file", path, Reason(errno)));
}

bool IsSpecialFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

void LoadMapFile(TNodes& nodes, const std::string& path, LoadReport* report) {
    const FileBytes bytes = ReadWholeFile(path);
    ParseMap(bytes.view(), path, nodes, report);
}

void SaveMap(const TNodes& nodes, const std::string& path) {
    const std::string bytes = SerializeMap(nodes, path);  // refuses long strings first
    const std::string target = ResolveTarget(path);
    if (IsSpecialFile(target)) return WriteInPlace(target, bytes);
    std::string temp = target + ".XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
    try {
        if (::fchmod(fd.get(), NewFileMode(target)) != 0 && errno != EPERM)
            throw FileError(FileErrorText("Cannot create file", path, Reason(errno)));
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
}

}  // namespace zelvane
