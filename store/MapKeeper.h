// Keeping the open map safe when no one can be asked: prompt saving to the
// map's own file through the checked save (both kept when another program
// changed it), or, for a map without a file of its own, to its recovery copy;
// and the quiet save when the session ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/CheckedSave.h"
#include "store/RecoveryStore.h"
#include "store/SaveScheduler.h"

namespace zelvane {

struct KnownFile;
class BackupStore;

struct QuietSaveResult {
    // File with an `error`: a map made by New whose recovery copy failed went
    // to the file it was to be saved as (or beside it, when that was taken).
    enum class Where { Nothing, File, Beside, Recovery, Lost } where = Where::Nothing;
    std::string path;   // where the map went
    std::string error;  // why its own file (or the recovery copy) could not take it
    std::string theirsKeptAt;   // another version arrived during the write: kept here
    std::string backupFailure;  // older versions could not be kept (told once in a row)
};

// How a map kept in a file is treated beyond its file.
struct KeepOptions {
    // The hash of the map's bytes as opened: a map whose bytes still hash to
    // it holds no edit of this session. Unset: the bytes `known` describes.
    std::optional<std::uint64_t> openedHash;
    // The user will be asked about the map's recovery copy again: a save
    // keeps the copy newer than the file instead of removing it.
    bool keepCopy = false;
    // The map's recovery copy, if any, is an earlier state of this very map
    // (written by this session): replacing it loses nothing.
    bool holdsCopy = false;
    // A file changed behind the program's back is not written over nor set
    // beside: the save fails with FileChangedError, and the caller merges the
    // other version in (see PromptSaveResult::changedOnDisk).
    bool mergeChanges = false;
};

// Before the recovery copy of `mapPath` is replaced by `bytes` when the copy
// holds something else (an edit the user was not asked about yet): the copy
// joins the map's backups. Throws FileError when it cannot, so that the copy
// is not replaced.
void SetAsideRecoveryCopy(RecoveryStore& recovery, BackupStore* backups,
                          const std::string& mapPath, const std::string& bytes);

class MapKeeper {
public:
    MapKeeper(SaveHost& host, RecoveryStore& recovery, BackupStore* backups,
              std::chrono::milliseconds delay = SaveScheduler::kDefaultDelay);

    SaveScheduler& Saver() { return saver_; }
    const SaveScheduler& Saver() const { return saver_; }
    RecoveryStore& Recovery() { return recovery_; }

    // The map lives in the file `known` describes. The caller owns `known`
    // and touches it only after Saver().WaitIdle(). Its recovery copy, if
    // any, goes once the map is saved there (unless options.keepCopy).
    void KeepInFile(KnownFile& known, const std::string& name, KeepOptions options = {});
    // The map has no file yet (made by New): it is kept as the recovery copy
    // of `nativePath`, the file it would be saved to, shown as `name`.
    // `holdsCopy`: a copy already there for that path is an earlier state
    // of this map (else it joins the backups before it is replaced).
    void KeepAsRecovery(const std::string& nativePath, const std::string& name, bool holdsCopy = true);
    void KeepNothing();

    // At the end of a session: waits for a prompt save that runs, then writes
    // `nodes` where they belong unless that already holds them, which is
    // always checked on disk: when another program replaced the file since
    // the last save, an edit of this session goes beside it. A map whose
    // file refuses it goes to its recovery copy.
    QuietSaveResult SaveQuietly(const TNodes& nodes);

    // After each write of the map to its own file, with the bytes written
    // (on the worker during prompt saving). Must not throw.
    std::function<void(const std::string& path, const std::string& bytes)> onFileWritten;

private:
    SaveOutcome SaveToFile(const std::string& bytes, bool checkDisk);
    void AfterFileWritten(const std::string& bytes);
    std::string WriteCopy(const std::string& bytes);

    RecoveryStore& recovery_;
    BackupStore* backups_;
    SaveScheduler saver_;
    KnownFile* known_ = nullptr;  // when the map lives in a file
    RecoveryInfo info_;           // its recovery copy's note
    KeepOptions options_;
};

}  // namespace zelvane
