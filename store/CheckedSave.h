// Saving the open map without overwriting what another program put there.
#pragma once

#include <ctime>
#include <string>

#include "store/FileError.h"
#include "store/KnownFile.h"

namespace zelvane {

class BackupStore;

// The map file changed on disk since the program last read or wrote it.
class FileChangedError : public FileError {
public:
    explicit FileChangedError(const std::string& path);
};

// Saves `bytes` (SerializeMap) to `known.path` unless the file there changed
// since `known` (then FileChangedError, and nothing is written). A file that
// is gone is simply written again. The version on disk goes to `backups`
// first (when due, see BackupStore::BeforeWrite; always before a write in
// place). `known` then describes the file written. Throws FileError otherwise.
// With an invalid `known` (a name just chosen by the user) nothing is checked.
void CheckedSave(const std::string& bytes, KnownFile& known, BackupStore* backups);

// Saves whatever is on disk now (the user chose to overwrite), backing it up first.
void OverwriteSave(const std::string& bytes, KnownFile& known, BackupStore* backups);

// "<folder>/<title> (冲突 YYYY-MM-DD HHMMSS).zelv" for the map at `path`
// (local time `now`); " 2", " 3"... before ".zelv" when that name is taken.
std::string ConflictPath(const std::string& path, std::time_t now);

// Writes `bytes` under ConflictPath beside `path`; returns the path written.
std::string SaveBeside(const std::string& bytes, const std::string& path, std::time_t now);

// For saves that no one can be asked about (prompt saving, session end):
// a file changed behind the program's back is kept, and the map is saved
// beside it; `known` then follows the copy beside it.
struct SaveOutcome {
    bool keptBoth = false;
    std::string besidePath;  // when keptBoth
};
SaveOutcome SaveKeepingBoth(const std::string& bytes, KnownFile& known, BackupStore* backups,
                            std::time_t now);

// Makes the backup at `backupPath` the map at `known.path` again, after
// backing up what is there now. `known` then describes the file written.
void RestoreBackup(const std::string& backupPath, KnownFile& known, BackupStore& backups);

}  // namespace zelvane
