// The open map as a document: which map is open (its file name, the file as
// last read or written, whether it was made by New and never saved), the map
// with its undo stack and view state, and how it is kept safe: prompt saving,
// the checked save when it is left, the quiet save at the end of a session,
// recovery copies and backups. Plain C++: the window drives it, and so can a
// test without a display. It asks no one: where a user must choose (another
// program changed the file, a save failed), a call throws and the caller asks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/Arrival.h"
#include "merge/BaseStore.h"
#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/KnownFile.h"
#include "store/MapKeeper.h"
#include "store/RecoveryStore.h"
#include "store/SaveScheduler.h"
#include "view/MapState.h"

namespace zelvane {

class MapPreload;
struct LoadReport;

struct DocumentFolders {
    std::string recovery;  // recovery copies, e.g. $XDG_STATE_HOME/zelvane/recovery
    std::string backups;   // older versions of each map, e.g. $XDG_DATA_HOME/zelvane/backups
    // The version of each map last read or written, to merge against; empty:
    // "bases" beside the recovery folder.
    std::string bases = {};
};

class MapDocument {
public:
    // `host` gives time, the worker and the way back to the caller's thread
    // (the window's event loop, or a test's hand-driven fake).
    MapDocument(SaveHost& host, DocumentFolders folders,
                std::chrono::milliseconds delay = SaveScheduler::kDefaultDelay);
    ~MapDocument();  // waits for the save that runs; saves nothing itself and calls no one back
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    // ---- What is open.
    // The map, its undo stack, history and grid. The object stays the same
    // for the document's life; its contents change with the open map.
    MapState& State() { return state_; }
    const MapState& State() const { return state_; }
    // The open map's file as the settings keep it (map bytes, absolute);
    // empty while no map is open.
    const std::string& FileName() const { return fileName_; }
    bool HasMap() const { return !fileName_.empty(); }
    // Made by New (or recovered as such) and not yet saved under a chosen
    // name: leaving it asks whether to save it, and it has no file to check.
    bool IsNew() const { return isNew_; }
    // The file as it was last read or written by this document.
    const KnownFile& File() const { return known_; }
    // Changes whenever another map becomes the open one (open, new, recover,
    // restore, reload, close): what was begun on one map is not applied to
    // another (see MapState::mapId).
    std::uint64_t MapId() const { return state_.mapId; }
    // Called whenever FileName() changes (kept beside, saved under another
    // name, another map opened): the window's settings and caption follow.
    std::function<void()> onFileNameChanged;

    // ---- Another map becomes the open one. Each clears the undo stack and
    // the history and changes MapId(); on an error nothing changes. None of
    // them saves the map left: the caller leaves it first (see Save).
    // Reads `fileName` (map bytes); throws FileError. `preload`: a read ahead.
    void Open(const std::string& fileName, LoadReport* report = nullptr,
              MapPreload* preload = nullptr);
    // A map of one node named `rootName` made at `time` (days since
    // 1899-12-30), to be saved as `fileName` (map bytes, absolute): IsNew().
    void MakeNew(const std::string& fileName, const std::string& rootName, double time);
    void Close();  // no map open; nothing is saved

    // ---- Prompt saving: the open map reaches its file (or, when new, its
    // recovery copy) about `delay` after its first unsaved change.
    void Changed();  // after each change (the window: after each relayout)
    void Tick();     // the host's wake-up
    // No prompt save runs or starts until Resume (waits for the one that
    // runs); Resume follows whatever map is open then and saves what waits.
    // `changed` false: the map is known to be as its file holds it (just
    // read), so only a save that was already due is scheduled.
    void PauseKeeping();
    void ResumeKeeping(bool changed = true);
    bool Dirty() const;  // changes not yet saved by prompt saving
    // Each finished prompt save, on the host's thread. For a map kept beside
    // its file, FileName() still names that file during the call and follows
    // the copy beside right after it.
    std::function<void(const PromptSaveResult&)> onPromptSaved;

    // ---- Saving where someone can be asked (leaving the map). Each throws
    // FileError; the open map and its file stay as they were then. Each
    // returns what the save did besides, for the user (see SaveOutcome).
    // To FileName(), checked against the file as last read or written:
    // FileChangedError when another program changed it meanwhile.
    SaveOutcome Save();
    SaveOutcome SaveOverwriting();  // the user chose to overwrite the other version
    // Under a name the user chose (map bytes): that becomes FileName(), and
    // the map is no longer new. A recovery copy of the map goes.
    SaveOutcome SaveAs(const std::string& fileName);
    // Beside the changed file ("<title> (冲突 …).zelv"); returns the path
    // written. The open map still names its own file.
    std::string SaveBeside();
    // The other program's version becomes the open map; the window's map
    // joins the backups first.
    void ReloadFromDisk(LoadReport* report = nullptr);
    // Leaving without saving to a file: the map becomes a recovery copy,
    // offered at the next start. Returns the copy's path.
    std::string KeepAsRecoveryCopy();
    // A new map the user chose not to save: its recovery copy goes.
    void Discard();

    // ---- The end of a session, no one to ask: waits for the prompt save that
    // runs, then puts the map where closing would, always checking the file
    // on disk first. An edit that is not in the file is kept: beside a file
    // another program replaced, else in the recovery copy.
    QuietSaveResult SaveQuietly();

    // ---- Recovery copies at start.
    std::vector<RecoveryCopy> RecoveryOffers() const;
    // The copy becomes the open map (new again when its map file is gone or
    // unreadable); it is removed once its content is saved. The version its
    // file holds now is kept first: in the backups, else beside the map
    // (then said in the outcome). Throws FileError.
    SaveOutcome Recover(const RecoveryCopy& copy);
    void DeclineRecovery(const RecoveryCopy& copy);  // the copy is removed
    // "Ask again next start": the copy stays, whatever happens to its map meanwhile.
    void PostponeRecovery(const RecoveryCopy& copy);

    // ---- Backups of the open map's file, newest first.
    std::vector<Backup> BackupList();
    // The window's map is kept as a backup, the chosen version replaces the
    // file (its own version backed up) and becomes the open map. Throws.
    SaveOutcome RestoreBackup(const Backup& backup);

    // ---- Another version from elsewhere (MapDocumentMerge.cpp).
    // The map's file as another program left it, when it changed since it
    // was last read or written here; nothing when it did not, is gone, or
    // the map has no file. Nothing is changed yet.
    std::optional<Arrival> LookAtDisk();
    // The conflict files beside the open map that sync engines and this
    // program left (see FindConflictFiles), oldest first.
    std::vector<Arrival> LookForConflictFiles();
    // Whether `path` (native) is a file LookForConflictFiles takes.
    bool TakesAsConflictFile(const std::string& path) const;
    // Takes `arrival` in: merged into the open map (one undo step; the
    // current node kept where it still exists) and saved through the checked
    // write, its file's version going to the backups first; or, with no edit
    // here, simply loaded; or, where no merge means anything, the window's
    // map set beside as before. A conflict file merged goes to the backups
    // and leaves its folder. `options` picks the other side's values of
    // conflicts. `final`: an unsettled map file is not waited for any more.
    // Throws FileError when the other version cannot be kept in the backups
    // (then nothing changes).
    ArrivalOutcome Take(const Arrival& arrival, const MergeOptions& options = {}, bool final = false);
    // Everything that arrived, taken with this machine's values winning (no
    // one to ask). The outcomes are also kept for the next chance to tell.
    std::vector<ArrivalOutcome> TakeArrivalsQuietly(bool final);
    // Outcomes of quiet takes not yet told to the user; emptied by the call.
    std::vector<ArrivalOutcome> TakeUntold();
    // A prompt save found the map's file changed: the caller looks at it and
    // takes it in. Unset: it is taken at once, this machine's values winning.
    std::function<void()> onDiskChanged;

    RecoveryStore& Recovery() { return recovery_; }
    BackupStore& Backups() { return backups_; }
    BaseStore& Bases() { return bases_; }

private:
    void SetFileName(std::string fileName);
    void FollowFile();      // known_ names the open map's file
    void KeepOpenMap();     // prompt saving follows the open map
    void AfterSaved(const std::string& bytes);  // the map is in its file: its recovery copy may go
    std::string NativePath() const;
    SaveOutcome KeepVersionOnDisk(const std::string& path);
    RecoveryInfo InfoForCopy() const;
    void KeepBase(const std::string& bytes) noexcept;
    void ShowMerged(std::unique_ptr<TNodes> merged, const std::vector<Word>& fromOurs,
                    const char* label);
    ArrivalOutcome TakeMapFile(const Arrival& arrival, const MergeOptions& options, bool final);
    ArrivalOutcome TakeConflictFile(const Arrival& arrival, const MergeOptions& options);
    ArrivalOutcome SetBeside(const Arrival& arrival);
    void Reload(const Arrival& arrival, ArrivalOutcome& outcome);
    void SaveMerged(const Arrival& arrival, ArrivalOutcome& outcome);
    Arrival Examine(std::string path, std::string bytes, const KnownFile& read, bool conflictFile);

    RecoveryStore recovery_;
    BackupStore backups_;
    BaseStore bases_;
    MapState state_;
    std::string fileName_;
    bool isNew_ = false;
    KnownFile known_;
    std::uint64_t loadedHash_ = 0;  // the map's bytes as opened: no edit when they are equal
    bool holdsRecoveryCopy_ = false;  // the open map's content is (in) its recovery copy
    std::set<std::string> postponed_;  // copies the user will be asked about again
    int pauses_ = 0;
    std::optional<SaveClock::time_point> pausedDue_;  // when a change waiting at the pause was due
    std::uint64_t pausedMap_ = 0;
    std::vector<ArrivalOutcome> untold_;  // taken quietly, not yet told
    bool mergeOnChange_ = true;  // prompt saves leave a changed file to a merge
    MapKeeper keeper_;  // last: destroyed first, waiting for the save that runs
};

}  // namespace zelvane
