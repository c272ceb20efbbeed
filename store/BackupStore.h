// Earlier versions of map files, kept in a folder of their own: one
// subfolder per map (by its full path, with a note naming it and the file it
// was when last written), one file per version named by its time.
#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "store/FileStamp.h"

namespace zelvane {

struct Backup {
    std::string path;  // the backup file
    std::time_t time;  // when that version was written
    int nodes;         // its Count; -1 when it is not readable as a map header
    unsigned long long size;
    // Kept by an earlier version of the program under the map's title only;
    // listed because its nodes share their times with the map's.
    bool byTitle = false;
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
    // when a due copy cannot be made.
    std::string BeforeWrite(const std::string& mapPath);
    // Copies the version on disk now, whatever the spacing.
    std::string BackUpNow(const std::string& mapPath);
    // Keeps `bytes` as a version of the map at `mapPath`, written at `time`.
    std::string Keep(const std::string& mapPath, const std::string& bytes, std::time_t time);
    // The map at `mapPath` was just written and is now the file `stamp`
    // describes: its versions follow it when it is renamed. Never throws.
    void Written(const std::string& mapPath, const FileStamp& stamp);

    // The versions kept for the map at `mapPath`, newest first. A folder left
    // behind by a rename of the map is taken over when the map's file is the
    // one its note names.
    std::vector<Backup> List(const std::string& mapPath);
    // The folder that holds them.
    std::string FolderFor(const std::string& mapPath);

    // A copy that could not be made is told to the user once: true for the
    // first failure after a success (or ever).
    bool FirstFailure();
    void Succeeded();

private:
    std::string Locate(const std::string& key, const std::string& mapPath);
    std::vector<Backup> ListLocked(const std::string& mapPath);
    void WriteIdentity(const std::string& dir, const std::string& key, const FileStamp& stamp);

    std::string folder_;
    std::recursive_mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> lastCopy_;
    std::set<std::string> searched_;  // maps whose moved folder was looked for
    bool failureTold_ = false;
};

// The key of a map's backups: its full path, links followed and the folder's
// own path resolved.
std::string BackupKey(const std::string& mapPath);

}  // namespace zelvane
