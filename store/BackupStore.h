// Earlier versions of map files, kept in a folder of their own: one
// subfolder per map title, one file per version named by its time.
#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zelvane {

struct Backup {
    std::string path;  // the backup file
    std::time_t time;  // when that version was written
    int nodes;         // its Count; -1 when it is not readable as a map header
    unsigned long long size;
};

class BackupStore {
public:
    static constexpr int kKept = 20;  // per map; the oldest go first
    static constexpr std::chrono::seconds kSpacing{3600};

    // `folder`: where the per-map folders live (created when first needed).
    explicit BackupStore(std::string folder) : folder_(std::move(folder)) {}

    // Before writing `mapPath`: copies the version on disk when this store
    // made no copy of it yet, or the last one is kSpacing old. Returns the
    // copy's path, "" when none was due or there is no file. Throws FileError
    // when a due copy cannot be made (the write must not go on then).
    std::string BeforeWrite(const std::string& mapPath);
    // Copies the version on disk now, whatever the spacing.
    std::string BackUpNow(const std::string& mapPath);
    // Keeps `bytes` as a version of the map at `mapPath`, written at `time`.
    std::string Keep(const std::string& mapPath, const std::string& bytes, std::time_t time);

    // The versions kept for the map at `mapPath`, newest first.
    std::vector<Backup> List(const std::string& mapPath) const;
    // The folder that holds them.
    std::string FolderFor(const std::string& mapPath) const;

private:
    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> lastCopy_;
};

}  // namespace zelvane
