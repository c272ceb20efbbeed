/*
 * Keeps recovery copies of maps in one owner-only folder. Each copy is a pair of files named by
 * the hash of the map's path: the map bytes and a note. Both are written through WriteMapFile, so
 * neither is ever left half written. List reads every note back and keeps only those whose name
 * matches their own path's hash and whose copy exists. Offers, For and MarkAskAgain then filter
 * that list.
 */
#include "store/RecoveryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "store/FileError.h"
#include "store/FileStamp.h"
#include "store/MapFile.h"
#include "store/MapSave.h"
#include "store/NoteText.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyExt = ".zelv";
constexpr const char* kInfoExt = ".info";

void MakeFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(FileErrorText("Cannot create folder", folder, ec.message()));
    ::chmod(folder.c_str(), 0700);  // maps may be private
}

// Temporary file in the same folder, fsync, rename: never a half-written note.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    WriteOptions options;
    // Notes and copies are created owner-only. With neither isExpected nor expectNoFile set,
    // whatever is at the path is replaced.
    options.newMode = 0600;
    WriteMapFile(bytes, path, options);
}

std::int64_t ModifiedNs(const struct stat& st) {
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string ReadSmallFile(const std::string& path, std::size_t limit) {
    try {
        // Reading one byte past the limit lets an oversized note exceed ReadNote's limit and be
        // refused. An unreadable file gives "", which also fails to parse.
        return ReadRegularFile(path, limit + 1);
    } catch (const FileError&) {
        return {};
    }
}

}  // namespace

std::string AbsoluteMapPath(const std::string& nativePath) {
    std::error_code ec;
    fs::path absolute = fs::absolute(nativePath, ec);
    if (ec) return nativePath;
    return absolute.lexically_normal().string();
}

std::string RecoveryStore::BaseFor(const std::string& mapPath) const {
    return folder_ + "/" + HashName(mapPath);
}

std::string RecoveryStore::Write(const TNodes& nodes, const RecoveryInfo& info) {
    return WriteBytes(SerializeMap(nodes, info.path), info);
}

std::string RecoveryStore::WriteBytes(const std::string& bytes, const RecoveryInfo& info) {
    MakeFolder(folder_);
    const std::string base = BaseFor(info.path);
    RecoveryInfo noted = info;
    // The map file's current device and inode are noted, so For can still find the copy after the
    // map is renamed.
    if (const FileStamp map = StampOf(info.path); map.valid)
        noted.device = map.device, noted.inode = map.inode;
    // The note first: a copy is only listed with its note beside it.
    WriteFileAtomically(base + kInfoExt, FormatRecoveryInfo(noted));
    WriteFileAtomically(base + kCopyExt, bytes);
    return base + kCopyExt;
}

std::vector<RecoveryCopy> RecoveryStore::List() const {
    std::vector<RecoveryCopy> copies;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& infoPath = it->path();
        if (infoPath.extension() != kInfoExt) continue;
        auto info = ParseRecoveryInfo(ReadSmallFile(infoPath.string(), 64 * 1024));
        // A note is listed only under the name its own path hashes to, so a note copied or renamed
        // within the folder is ignored.
        if (!info || BaseFor(info->path) + kInfoExt != infoPath.string()) continue;
        RecoveryCopy copy{*info, BaseFor(info->path) + kCopyExt};
        struct stat st {};
        if (::stat(copy.copyPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        copy.savedAtNs = ModifiedNs(st);
        copy.count = ReadNodeCount(copy.copyPath).value_or(0);
        copies.push_back(std::move(copy));
    }
    // Newest copy first, by modification time in nanoseconds.
    std::sort(copies.begin(), copies.end(), [](const RecoveryCopy& a, const RecoveryCopy& b) {
        return a.savedAtNs > b.savedAtNs;
    });
    return copies;
}

std::vector<RecoveryCopy> RecoveryStore::Offers() const {
    std::vector<RecoveryCopy> offers;
    for (RecoveryCopy& copy : List()) {
        struct stat st {};
        const bool mapExists = ::stat(copy.info.path.c_str(), &st) == 0;
        // A copy is offered when it is flagged to ask again, when its map file is gone, or when
        // the map was not modified after the copy was saved.
        if (copy.info.askAgain || !mapExists || ModifiedNs(st) <= copy.savedAtNs)
            offers.push_back(std::move(copy));
    }
    return offers;
}

bool RecoveryStore::Has(const std::string& mapPath) const {
    return ::access((BaseFor(mapPath) + kCopyExt).c_str(), F_OK) == 0;
}

std::optional<RecoveryCopy> RecoveryStore::For(const std::string& mapPath) const {
    const FileStamp map = StampOf(mapPath);
    std::optional<RecoveryCopy> moved;
    for (RecoveryCopy& copy : List()) {
        // An exact path match wins at once. Otherwise the first copy noted with the map's device
        // and inode is kept, which is the newest because List is sorted newest first.
        if (copy.info.path == mapPath) return std::move(copy);
        if (moved || !map.valid || copy.info.inode == 0 || copy.info.device != map.device ||
            copy.info.inode != map.inode)
            continue;
        // Only when its own path no longer leads to that file.
        const FileStamp there = StampOf(copy.info.path);
        if (!there.valid || there.device != map.device || there.inode != map.inode)
            moved = std::move(copy);
    }
    return moved;
}

bool RecoveryStore::Holds(const std::string& mapPath, const std::string& bytes) const {
    try {
        // Reading at most one byte beyond the expected size makes a longer copy compare unequal
        // without reading all of it.
        return ReadRegularFile(BaseFor(mapPath) + kCopyExt, bytes.size() + 1) == bytes;
    } catch (const FileError&) {
        return false;
    }
}

void RecoveryStore::MarkAskAgain(const std::string& mapPath) {
    for (RecoveryCopy& copy : List()) {
        if (copy.info.path != mapPath) continue;
        // If the copy is already flagged, nothing is rewritten. If there is no copy for the path,
        // nothing happens.
        if (copy.info.askAgain) return;
        copy.info.askAgain = true;
        WriteFileAtomically(BaseFor(mapPath) + kInfoExt, FormatRecoveryInfo(copy.info));
        return;
    }
}

void RecoveryStore::Remove(const std::string& mapPath) {
    const std::string base = BaseFor(mapPath);
    // The copy is deleted before its note. A file that is already missing is not an error.
    for (const char* ext : {kCopyExt, kInfoExt}) {
        const std::string file = base + ext;
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            throw FileError(FileErrorText("Cannot delete file", file, std::strerror(errno)));
    }
}

}  // namespace zelvane
