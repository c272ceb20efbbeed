#include "merge/BaseStore.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/OpenRegular.h"
#include "store/MapSave.h"

namespace zelvane {
namespace fs = std::filesystem;
namespace {

// FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t PathHash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Read at most starts (the base kept is compared with the map opened): by the
// file layer's own reader, as a stream would set the C++ locale up for it,
// half a MiB of the C++ library's pages.
std::optional<std::string> ReadFile(const std::string& path) {
    try {
        return ReadRegularFile(path, kMaxMapVersionBytes);
    } catch (const FileError&) {
        return std::nullopt;  // missing, not a regular file, unreadable
    }
}

}  // namespace

std::string BaseStore::Key(const std::string& mapPath) const { return FullPath(WriteTarget(mapPath)); }

std::string BaseStore::FileFor(const std::string& mapPath) const {
    const std::string key = Key(mapPath);
    std::string title = fs::path(key).stem().string();
    if (title.empty() || title == "." || title == "..") title.assign(1, '_');
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(key)));
    std::string file = folder_;
    file.append("/").append(title).append("-").append(hash).append(".zelv");
    return file;
}

void BaseStore::Keep(const std::string& mapPath, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) throw FileError(FileErrorText("Cannot create file", folder_, ec.message()));
    const std::string file = FileFor(mapPath);
    // Opening a map keeps what was read as its base, mostly the bytes kept
    // already: the file is then left alone, saving four syncs of the disk
    // before the window can show. After an edit the size mostly differs: no read.
    if (fs::file_size(file, ec) == bytes.size() && !ec)
        if (const std::optional<std::string> kept = Find(mapPath); kept && *kept == bytes) return;
    // The name first: a base whose name file is missing or another map's is never used.
    SaveMapBytes(Key(mapPath), fs::path(file).replace_extension(".path").string());
    SaveMapBytes(std::string(bytes), file);
}

std::optional<std::string> BaseStore::Find(const std::string& mapPath) const {
    const std::string file = FileFor(mapPath);
    const std::optional<std::string> owner = ReadFile(fs::path(file).replace_extension(".path").string());
    if (!owner || *owner != Key(mapPath)) return std::nullopt;
    return ReadFile(file);
}

void BaseStore::Forget(const std::string& mapPath) {
    const std::string file = FileFor(mapPath);
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(fs::path(file).replace_extension(".path"), ec);
}

}  // namespace zelvane
