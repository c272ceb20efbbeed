// Keeping the open map safe when no one can be asked: prompt saving to the
// map's own file through the checked save (both kept when another program
// changed it), or, for a map without a file of its own, to its recovery copy;
// and the quiet save when the session ends.
#pragma once

#include <chrono>
#include <string>

#include "store/RecoveryStore.h"
#include "store/SaveScheduler.h"

namespace zelvane {

struct KnownFile;
class BackupStore;

struct QuietSaveResult {
    enum class Where { Nothing, File, Beside, Recovery, Lost } where = Where::Nothing;
    std::string path;   // where the map went
    std::string error;  // why its own file (or the recovery copy) could not take it
};

class MapKeeper {
public:
    MapKeeper(SaveHost& host, RecoveryStore& recovery, BackupStore* backups,
              std::chrono::milliseconds delay = SaveScheduler::kDefaultDelay);

    SaveScheduler& Saver() { return saver_; }
    RecoveryStore& Recovery() { return recovery_; }

    // The map lives in the file `known` describes. The caller owns `known`
    // and touches it only after Saver().WaitIdle(). Its recovery copy, if
    // any, goes once the map is saved there.
    void KeepInFile(KnownFile& known, const std::string& name);
    // The map has no file yet (made by New): it is kept as the recovery copy
    // of `nativePath`, the file it would be saved to, shown as `name`.
    void KeepAsRecovery(const std::string& nativePath, const std::string& name);
    void KeepNothing();

    // At the end of a session: waits for a prompt save that runs, then writes
    // `nodes` where they belong unless that already holds them. A map whose
    // file refuses it goes to its recovery copy.
    QuietSaveResult SaveQuietly(const TNodes& nodes);

private:
    std::string SaveToFile(const std::string& bytes);

    RecoveryStore& recovery_;
    BackupStore* backups_;
    SaveScheduler saver_;
    KnownFile* known_ = nullptr;  // when the map lives in a file
    RecoveryInfo info_;           // its recovery copy's note
};

}  // namespace zelvane
