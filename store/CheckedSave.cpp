#include "store/CheckedSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/BackupStore.h"
#include "store/MapSave.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

void Write(const std::string& bytes, KnownFile& known, BackupStore* backups) {
    if (backups) backups->BeforeWrite(known.path);
    const auto keepOldBytes = [&](const std::string&) {
        // Writing in place is not atomic: the old bytes must be kept whatever the spacing.
        if (backups) backups->BackUpNow(known.path);
    };
    known.stamp = SaveMapBytes(bytes, known.path, keepOldBytes);
    known.hash = ContentHash(bytes);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

FileChangedError::FileChangedError(const std::string& path)
    : FileError("地图文件“" + FullPath(path) + "”已被其他程序修改。") {}

void CheckedSave(const std::string& bytes, KnownFile& known, BackupStore* backups) {
    if (known.Valid() && CompareWithDisk(known) == DiskVersion::Changed)
        throw FileChangedError(known.path);
    Write(bytes, known, backups);
}

void OverwriteSave(const std::string& bytes, KnownFile& known, BackupStore* backups) {
    if (backups) backups->BackUpNow(known.path);  // the other program's version
    Write(bytes, known, backups);
}

std::string ConflictPath(const std::string& path, std::time_t now) {
    const std::filesystem::path p(path);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local);
    const std::string stem = (p.parent_path() / p.stem()).string() + " (冲突 " + stamp + ")";
    std::string candidate = stem + ".zelv";
    for (int n = 2; Exists(candidate); ++n) candidate = stem + " " + std::to_string(n) + ".zelv";
    return candidate;
}

std::string SaveBeside(const std::string& bytes, const std::string& path, std::time_t now) {
    const std::string beside = ConflictPath(path, now);
    SaveMapBytes(bytes, beside);
    return beside;
}

SaveOutcome SaveKeepingBoth(const std::string& bytes, KnownFile& known, BackupStore* backups,
                            std::time_t now) {
    if (!known.Valid() || CompareWithDisk(known) != DiskVersion::Changed) {
        Write(bytes, known, backups);
        return {};
    }
    KnownFile beside{ConflictPath(known.path, now), {}, 0};
    Write(bytes, beside, nullptr);
    known = beside;
    return {true, known.path};
}

void RestoreBackup(const std::string& backupPath, KnownFile& known, BackupStore& backups) {
    const OpenedFile file = OpenRegularFile(backupPath);
    std::string bytes(static_cast<std::size_t>(file.st.st_size), '\0');
    std::size_t got = 0;
    for (ssize_t n; got < bytes.size() &&
                    (n = ::read(file.fd.get(), bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    bytes.resize(got);
    OverwriteSave(bytes, known, &backups);
}

}  // namespace zelvane
