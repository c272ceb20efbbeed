#include "store/BackupStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "store/FileError.h"
#include "store/MapSave.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const OpenedFile& file, const std::string& path) {
    std::string bytes(static_cast<std::size_t>(file.st.st_size), '\0');
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) bytes.resize(bytes.size() + 65536);
        ssize_t n = ::read(file.fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(FileErrorText("Cannot read file", path, std::strerror(errno)));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string ReadFileOrEmpty(const std::string& path) {
    try {
        return ReadAll(OpenRegularFile(path), path);
    } catch (const FileError&) {
        return {};
    }
}

std::string TimeName(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H%M%S", &local);
    return text;
}

int NodeCountOf(const std::string& path) {
    unsigned char header[2];
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 || ::read(fd.get(), header, 2) != 2) return -1;
    return header[0] | header[1] << 8;
}

}  // namespace

std::string BackupStore::FolderFor(const std::string& mapPath) const {
    std::string title = fs::path(mapPath).stem().string();
    if (title.empty() || title == "." || title == "..") title = "_";
    return folder_ + "/" + title;
}

std::string BackupStore::BeforeWrite(const std::string& mapPath) {
    const std::string key = FullPath(WriteTarget(mapPath));
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        auto last = lastCopy_.find(key);
        if (last != lastCopy_.end() && now - last->second < kSpacing) return {};
    }
    std::string copy = BackUpNow(mapPath);
    std::lock_guard lock(mutex_);
    lastCopy_[key] = now;
    return copy;
}

std::string BackupStore::BackUpNow(const std::string& mapPath) {
    struct stat st {};
    if (::stat(mapPath.c_str(), &st) != 0 && errno == ENOENT) return {};  // nothing to keep yet
    const OpenedFile file = OpenRegularFile(mapPath);
    return Keep(mapPath, ReadAll(file, mapPath), file.st.st_mtim.tv_sec);
}

std::string BackupStore::Keep(const std::string& mapPath, const std::string& bytes,
                              std::time_t time) {
    std::lock_guard lock(mutex_);
    const std::string folder = FolderFor(mapPath);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(FileErrorText("Cannot create file", folder, ec.message()));
    const std::vector<Backup> kept = List(mapPath);
    if (!kept.empty() && ReadFileOrEmpty(kept.front().path) == bytes) return kept.front().path;
    std::string path = folder + "/" + TimeName(time) + ".zelv";
    for (int n = 2; fs::exists(path, ec); ++n) {
        if (ReadFileOrEmpty(path) == bytes) return path;
        path = folder + "/" + TimeName(time) + "-" + std::to_string(n) + ".zelv";
    }
    SaveMapBytes(bytes, path);
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    std::vector<Backup> all = List(mapPath);
    for (std::size_t i = kKept; i < all.size(); ++i) ::unlink(all[i].path.c_str());
    return path;
}

std::vector<Backup> BackupStore::List(const std::string& mapPath) const {
    std::vector<Backup> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderFor(mapPath), ec)) {
        struct stat st {};
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".zelv" || ::stat(path.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        found.push_back({path, st.st_mtim.tv_sec, NodeCountOf(path),
                         static_cast<unsigned long long>(st.st_size)});
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        if (a.time != b.time) return a.time > b.time;
        // The same second: "-10" came after "-9", which came after no suffix.
        return a.path.size() != b.path.size() ? a.path.size() > b.path.size() : a.path > b.path;
    });
    return found;
}

}  // namespace zelvane
