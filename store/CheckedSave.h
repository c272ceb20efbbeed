// Saving the open map without overwriting what another program put there.
// Every write of a map file goes through here: the file's version is checked
// before the write, and the file our write displaced is looked at after it
// (see WriteMapFile): another program's version that arrived at the last
// moment is kept as a conflict copy, never deleted.
#pragma once

#include <ctime>
#include <string>

#include "store/FileError.h"
#include "store/KnownFile.h"
#include "store/MapSave.h"

namespace zelvane {

class BackupStore;

// What a save did besides writing the map; the caller tells the user of
// every field that is not empty.
struct SaveOutcome {
    // SaveKeepingBoth only: the file had changed, so the map went beside it.
    bool keptBoth = false;
    std::string besidePath;  // when keptBoth
    // Another program's version reached the file while ours was being
    // written: ours is in the file, theirs kept here.
    std::string theirsKeptAt;
    // The older version could not be kept as a backup (the save went on);
    // set only the first time in a row.
    std::string backupFailure;
};

// Saves `bytes` (SerializeMap) to `known.path` unless the file there changed
// since `known` (then FileChangedError, and nothing is written). A file that
// is gone is simply written again. The version on disk goes to `backups`
// first (when due, see BackupStore::BeforeWrite; always before a write in
// place, which a failed copy then stops). `known` then describes the file
// written. Throws FileError otherwise.
// With an invalid `known` (a name just chosen by the user) what is there
// now is replaced as by OverwriteSave.
SaveOutcome CheckedSave(const std::string& bytes, KnownFile& known, BackupStore* backups);

// What is at `path` now, for a later CheckedSave to check against: a file
// the user agreed to replace is replaced only as it was then. Invalid when
// there is no file (or it changes as it is read).
KnownFile ObserveFile(const std::string& path);

// Saves over whatever is on disk now (the user chose to overwrite), backing it up first.
SaveOutcome OverwriteSave(const std::string& bytes, KnownFile& known, BackupStore* backups);

// Writes `bytes` under ConflictPath beside `path`; returns the path written.
std::string SaveBeside(const std::string& bytes, const std::string& path, std::time_t now);

// For saves that no one can be asked about (prompt saving, session end):
// a file changed behind the program's back is kept, and the map is saved
// beside it; `known` then follows the copy beside it.
SaveOutcome SaveKeepingBoth(const std::string& bytes, KnownFile& known, BackupStore* backups,
                            std::time_t now);

// Makes the backup at `backupPath` the map at `known.path` again, after
// backing up what is there now. `known` then describes the file written.
SaveOutcome RestoreBackup(const std::string& backupPath, KnownFile& known, BackupStore& backups);

}  // namespace zelvane
