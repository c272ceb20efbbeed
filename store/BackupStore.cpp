/*
 * Keeps past versions of map files, one folder per map under folder_. The folder is named by the
 * map's title plus a hash of its key. A note in the folder records the path and the file's device
 * and inode, so Locate can find the folder again after a rename or move. BeforeWrite copies the
 * map at most once per kSpacing. Keep skips bytes equal to the newest version and trims the folder
 * to kKept versions. Written refreshes the note after a save. List also gathers matching versions
 * from older folders named by title only. mutex_ guards lastCopy_, searched_, failureTold_ and all
 * folder changes.
 */
#include "store/BackupStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "store/BackupIdentity.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/MapSave.h"
#include "store/NoteText.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdentityFile = "/map.id";
// Caps the title at 200 bytes so the folder name stays within the name limit.
constexpr std::size_t kMaxTitleBytes = 200;  // the folder name stays within the name limit

std::string ReadFileOrEmpty(const std::string& path) {
    try {
        return ReadRegularFile(path, kMaxMapVersionBytes);
    } catch (const FileError&) {
        return {};
    }
}

// Gives names such as "%Y-%m-%d %H%M%S" in local time, with no colons.
std::string TimeName(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H%M%S", &local);
    return text;
}

// The title of the map, as folders were named by title alone before.
std::string TitleOf(const std::string& mapPath) {
    // For "/maps/Plans.zelv" the title is "Plans". An empty, "." or ".." stem becomes "_".
    std::string title = fs::path(mapPath).stem().string();
    if (title.empty() || title == "." || title == "..") title = "_";
    return title;
}

// Cuts at 200 bytes, stepping back over UTF-8 continuation bytes (top bits 10) so no character is
// split. If byte 200 continues a character that began at 198, the title keeps 198 bytes.
std::string CutTitle(std::string title) {
    if (title.size() <= kMaxTitleBytes) return title;
    std::size_t end = kMaxTitleBytes;
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
    title.resize(end);
    return title;
}

std::optional<BackupIdentity> IdentityIn(const std::string& dir) {
    try {
        // The read limit is one byte above the 64 KiB that ParseBackupIdentity accepts.
        return ParseBackupIdentity(ReadRegularFile(dir + kIdentityFile, 64 * 1024 + 1));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// The versions in one folder, newest first.
std::vector<Backup> ListFolder(const std::string& dir) {
    std::vector<Backup> found;
    std::error_code ec;
    // With the error_code form, a missing or unreadable folder ends the loop at once and gives an
    // empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        struct stat st {};
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".zelv" || ::stat(path.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        const std::optional<Word> count = ReadNodeCount(path);
        // The time is the file's modification second, which Keep sets to the map's own time. The
        // node count is −1 when it cannot be read.
        found.push_back({path, st.st_mtim.tv_sec, count ? int(*count) : -1,
                         static_cast<unsigned long long>(st.st_size)});
    }
    return found;
}

// Sorts newest first. Within one second, longer paths come first, so "-10" comes before "-9",
// which comes before the name with no suffix. Equal lengths sort in descending order, so "-9"
// comes before "-3".
void Sort(std::vector<Backup>& found) {
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        if (a.time != b.time) return a.time > b.time;
        // The same second: "-10" came after "-9", which came after no suffix.
        return a.path.size() != b.path.size() ? a.path.size() > b.path.size() : a.path > b.path;
    });
}

// The times of a map's nodes: they stay with a node through every version.
std::unordered_set<double> NodeTimes(const std::string& mapPath) {
    // Items are read from 1 to Count, and zero times are left out. An unreadable map gives an
    // empty set, so no title-only version will match.
    std::unordered_set<double> times;
    try {
        auto map = MakeEmptyMap();
        LoadMapFile(*map, mapPath);
        for (int i = 1; i <= map->Count; ++i)
            if (map->Items[i].Time != 0) times.insert(map->Items[i].Time);
    } catch (const FileError&) {
    }
    return times;
}

}  // namespace

// Resolves only the folder with realpath and keeps the file name, so two paths through linked
// folders give one key. For "/x.zelv" the folder is "/" and the key stays "/x.zelv". If the folder
// cannot be resolved, the path is only normalised lexically.
std::string BackupKey(const std::string& mapPath) {
    const std::string full = FullPath(WriteTarget(mapPath));
    const std::size_t slash = full.find_last_of('/');
    if (slash == std::string::npos) return full;
    char resolved[PATH_MAX];
    const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
    if (!::realpath(folder.c_str(), resolved)) return fs::path(full).lexically_normal().string();
    const std::string base(resolved);
    return (base == "/" ? "" : base) + full.substr(slash);
}

// Returns the folder named after the key if it exists. Otherwise it searches once per key,
// recorded in searched_, for a folder whose note matches the current file's device and inode. It
// renames that folder to the new name and rewrites its note. If the rename fails, the old folder
// is used as it is.
std::string BackupStore::Locate(const std::string& key, const std::string& mapPath) {
    const std::string dir = folder_ + "/" + CutTitle(TitleOf(key)) + " " + HashName(key);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    // Renamed or moved: the folder whose note names the file the map is now,
    // where that note's own path no longer leads to it.
    const FileStamp now = StampOf(mapPath);
    if (!now.valid || !searched_.insert(key).second) return dir;  // once per map: saves run often
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string other = entry.path().string();
        const auto identity = IdentityIn(other);
        if (!identity || identity->path == key || identity->device != now.device ||
            identity->inode != now.inode)
            continue;
        const FileStamp there = StampOf(identity->path);
        // A folder whose noted path still reaches the same file, for example through a second hard
        // link, stays with that path.
        if (there.valid && there.device == now.device && there.inode == now.inode) continue;
        if (::rename(other.c_str(), dir.c_str()) != 0) return other;
        WriteIdentity(dir, key, now);
        return dir;
    }
    return dir;
}

void BackupStore::WriteIdentity(const std::string& dir, const std::string& key,
                                const FileStamp& stamp) {
    WriteOptions options;
    options.sync = false;  // written again with the next save
    WriteMapFile(FormatBackupIdentity({key, stamp.device, stamp.inode}), dir + kIdentityFile,
                 options);
}

std::string BackupStore::FolderFor(const std::string& mapPath) {
    std::lock_guard lock(mutex_);
    return Locate(BackupKey(mapPath), mapPath);
}

// Returns the path of the version kept, or an empty string when the last copy of this map was less
// than kSpacing ago. The lock is dropped before BackUpNow, because Keep takes it again.
std::string BackupStore::BeforeWrite(const std::string& mapPath) {
    const std::string key = BackupKey(mapPath);
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        auto last = lastCopy_.find(key);
        if (last != lastCopy_.end() && now - last->second < kSpacing) return {};
    }
    std::string copy = BackUpNow(mapPath);
    std::lock_guard lock(mutex_);
    // Set only after a successful copy. If BackUpNow throws, the next save tries again.
    lastCopy_[key] = now;
    return copy;
}

std::string BackupStore::BackUpNow(const std::string& mapPath) {
    struct stat st {};
    // Only a missing map counts as nothing to keep. Any other stat failure goes on to
    // OpenRegularFile.
    if (::stat(mapPath.c_str(), &st) != 0 && errno == ENOENT) return {};  // nothing to keep yet
    const OpenedFile file = OpenRegularFile(mapPath);
    FileBytes bytes;
    ReadOn(file.fd.get(), bytes, std::size_t(file.st.st_size), kMaxMapVersionBytes, mapPath);
    // The version is named and dated by the map's last write time, not the present time.
    return Keep(mapPath, std::string(bytes.view()), file.st.st_mtim.tv_sec);
}

std::string BackupStore::Keep(const std::string& mapPath, const std::string& bytes,
                              std::time_t time) {
    std::lock_guard lock(mutex_);
    const std::string key = BackupKey(mapPath);
    const std::string folder = Locate(key, mapPath);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(FileErrorText("Cannot create file", folder, ec.message()));
    // A note is written only when no readable one is there.
    if (!IdentityIn(folder)) WriteIdentity(folder, key, StampOf(mapPath));
    std::vector<Backup> kept = ListFolder(folder);
    Sort(kept);
    // If the bytes equal the newest version, no file is added and that version's path is returned.
    if (!kept.empty() && ReadFileOrEmpty(kept.front().path) == bytes) return kept.front().path;
    std::string path = folder + "/" + TimeName(time) + ".zelv";
    // Within one second the names run on as "-2", "-3" and so on. A name that already holds these
    // same bytes is reused.
    for (int n = 2; fs::exists(path, ec); ++n) {
        if (ReadFileOrEmpty(path) == bytes) return path;
        path = folder + "/" + TimeName(time) + "-" + std::to_string(n) + ".zelv";
    }
    SaveMapBytes(bytes, path);
    // Sets both access and modification times to the map's time, which ListFolder later reads
    // back.
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    std::vector<Backup> all = ListFolder(folder);
    Sort(all);
    // After sorting newest first, every version from index kKept onward is deleted.
    for (std::size_t i = kKept; i < all.size(); ++i) ::unlink(all[i].path.c_str());
    return path;
}

// After a save, the note gets the new file stamp, but only if the folder already exists. Errors
// are swallowed.
void BackupStore::Written(const std::string& mapPath, const FileStamp& stamp) {
    try {
        std::lock_guard lock(mutex_);
        const std::string key = BackupKey(mapPath);
        const std::string folder = Locate(key, mapPath);
        std::error_code ec;
        if (fs::is_directory(folder, ec)) WriteIdentity(folder, key, stamp);
    } catch (const std::exception&) {
        // Only the following of a rename is lost; the versions stay.
    }
}

// Lists this map's versions together with those from the title-only folder. A title-only version
// is included only if at least one of its nonzero node times matches a node time of the current
// map, and such versions are marked byTitle.
std::vector<Backup> BackupStore::List(const std::string& mapPath) {
    std::lock_guard lock(mutex_);
    const std::string key = BackupKey(mapPath);
    std::vector<Backup> found = ListFolder(Locate(key, mapPath));
    // Folders of earlier versions of the program, named by the title alone:
    // only what shares its nodes' times with this map is this map's.
    const std::string byTitle = folder_ + "/" + TitleOf(mapPath);
    std::error_code ec;
    // A folder that holds a note is not taken as one of the old title-only kind.
    if (fs::is_directory(byTitle, ec) && !IdentityIn(byTitle)) {
        const std::unordered_set<double> ours = NodeTimes(mapPath);
        auto version = MakeEmptyMap();
        for (Backup& b : ListFolder(byTitle)) {
            try {
                LoadMapFile(*version, b.path);
            } catch (const FileError&) {
                continue;
            }
            bool shared = false;
            for (int i = 1; i <= version->Count && !shared; ++i)
                shared = version->Items[i].Time != 0 && ours.count(version->Items[i].Time);
            if (!shared) continue;
            b.byTitle = true;
            found.push_back(std::move(b));
        }
    }
    Sort(found);
    return found;
}

// Returns true only on the first call after construction or after Succeeded. Later calls return
// false until Succeeded clears the flag again.
bool BackupStore::FirstFailure() {
    std::lock_guard lock(mutex_);
    return !std::exchange(failureTold_, true);
}

void BackupStore::Succeeded() {
    std::lock_guard lock(mutex_);
    failureTold_ = false;
}

}  // namespace zelvane
