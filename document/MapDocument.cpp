#include "document/MapDocument.h"

#include <sys/stat.h>

#include <ctime>
#include <exception>

#include "settings/PathHelpers.h"
#include "store/CheckedSave.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "store/OpenRegular.h"
#include "view/History.h"

namespace zelvane {
namespace {

// The bases live beside the recovery copies, in the program's state folder.
std::string BasesFolder(const DocumentFolders& folders) {
    if (!folders.bases.empty()) return folders.bases;
    const std::string::size_type slash = folders.recovery.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : folders.recovery.substr(0, slash)) +
           "/bases";
}

bool IsRegularFile(const std::string& nativePath) {
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}


}  // namespace

MapDocument::MapDocument(SaveHost& host, DocumentFolders folders, std::chrono::milliseconds delay)
    : recovery_(folders.recovery),
      backups_(folders.backups),
      bases_(BasesFolder(folders)),
      keeper_(host, recovery_, &backups_, delay) {
    keeper_.Saver().onResult = [this](const PromptSaveResult& result) {
        if (isNew_ && result.ok && result.written) holdsRecoveryCopy_ = true;  // the copy is its own now
        if (result.changedOnDisk) {
            // Another version reached the file: merged in, not written over.
            if (onDiskChanged) return onDiskChanged();
            try {
                TakeArrivalsQuietly(true);
            } catch (const std::exception&) {
                // Nothing merged: prompt saving tries again.
            }
            return;
        }
        if (onPromptSaved) onPromptSaved(result);
        if (!result.keptBesidePath.empty()) SetFileName(FromNativePath(result.keptBesidePath));
    };
    // On the worker: the base follows every write of the map's file.
    keeper_.onFileWritten = [this](const std::string& path, const std::string& bytes) {
        try {
            bases_.Keep(path, bytes);
        } catch (const std::exception&) {
        }
    };
}

MapDocument::~MapDocument() {
    // The owner may be half gone (the window's members go before its
    // document): a save that ends now tells no one.
    onPromptSaved = nullptr;
    onFileNameChanged = nullptr;
    onDiskChanged = nullptr;
    keeper_.Saver().onResult = nullptr;
    keeper_.Saver().WaitIdle();
}

std::string MapDocument::NativePath() const { return ToNativePath(fileName_); }

void MapDocument::SetFileName(std::string fileName) {
    if (fileName == fileName_) return;
    fileName_ = std::move(fileName);
    if (onFileNameChanged) onFileNameChanged();
}

// The one place where the known file follows the open map's name: a file
// never read or written under this name is not checked against.
void MapDocument::FollowFile() {
    const std::string path = NativePath();
    if (known_.path != path) known_ = KnownFile{path, {}, 0};
}

RecoveryInfo MapDocument::InfoForCopy() const {
    return {fileName_, AbsoluteMapPath(NativePath()), isNew_};
}

void MapDocument::KeepOpenMap() {
    if (pauses_ > 0) return;
    if (fileName_.empty()) return keeper_.KeepNothing();
    if (isNew_) return keeper_.KeepAsRecovery(NativePath(), fileName_, holdsRecoveryCopy_);
    keeper_.Saver().WaitIdle();  // the worker may be writing known_
    FollowFile();
    KeepOptions options;
    options.mergeChanges = mergeOnChange_;
    options.openedHash = loadedHash_;
    options.keepCopy = !holdsRecoveryCopy_ && postponed_.count(AbsoluteMapPath(NativePath())) > 0;
    options.holdsCopy = holdsRecoveryCopy_;
    keeper_.KeepInFile(known_, fileName_, options);
}

// ---- Another map becomes the open one.

void MapDocument::Open(const std::string& fileName, LoadReport* report, MapPreload* preload) {
    PauseKeeping();
    bool asInFile = false;
    try {
        const std::string path = ToNativePath(fileName);
        KnownFile read;
        if (auto nodes = preload ? preload->Take(path, report, &read) : nullptr) {
            AdoptMap(state_, std::move(nodes));
        } else {
            LoadMap(state_, path, report, &read);
        }
        known_ = read;
        loadedHash_ = read.hash;
        isNew_ = false;
        SetFileName(fileName);
        holdsRecoveryCopy_ = false;
        const std::string bytes = SerializeMap(state_.Nodes(), path);
        KeepBase(bytes);
        // A map read as its file holds it has nothing to save: no save is
        // scheduled, so none copies and serialises it again to find that out.
        // A repaired one differs and is saved as after any change.
        asInFile = read.Valid() && bytes.size() == read.stamp.size &&
                   ContentHash(bytes) == read.hash;
    } catch (...) {
        ResumeKeeping();
        throw;
    }
    ResumeKeeping(!asInFile);
}

void MapDocument::MakeNew(const std::string& fileName, const std::string& rootName, double time) {
    PauseKeeping();
    TNodes& nodes = state_.Nodes();
    for (int i = 1; i <= kMaxNodes; ++i) nodes.Items[i] = nodes.Items[0];
    nodes.Items[1].Time = time;
    nodes.Items[1].Name = rootName;
    nodes.Count = 1;
    nodes.Root = 1;
    ForgetOldMap(state_);
    known_ = {};
    loadedHash_ = 0;
    isNew_ = true;
    SetFileName(fileName);
    // A copy already there under this name (another map made by New, one put
    // off) is not this map's: it joins the backups before it is replaced.
    holdsRecoveryCopy_ = !recovery_.Has(AbsoluteMapPath(NativePath()));
    ResumeKeeping();
}

void MapDocument::Close() {
    PauseKeeping();
    state_.nodes = MakeEmptyMap();
    state_.grid = {};
    ForgetOldMap(state_);
    known_ = {};
    loadedHash_ = 0;
    isNew_ = false;
    holdsRecoveryCopy_ = false;
    SetFileName({});
    ResumeKeeping();
}

// ---- Prompt saving.

void MapDocument::Changed() {
    if (pauses_ == 0) keeper_.Saver().MarkChanged();
}

void MapDocument::Tick() { keeper_.Saver().Tick(state_.Nodes()); }

void MapDocument::PauseKeeping() {
    if (pauses_++ > 0) return;
    keeper_.Saver().WaitIdle();  // the save that runs ends first
    pausedDue_ = keeper_.Saver().DueAt();
    pausedMap_ = MapId();
    keeper_.KeepNothing();
}

void MapDocument::ResumeKeeping(bool changed) {
    if (pauses_ == 0 || --pauses_ > 0) return;
    KeepOpenMap();
    // Whatever waited is saved again; an unchanged map is not written.
    if (changed) Changed();
    // A change that was waiting before the pause (a question left unanswered
    // a while) is not put off again: it is due when it was, at once if passed.
    if (pausedDue_ && MapId() == pausedMap_) keeper_.Saver().MarkChangedDue(*pausedDue_);
    pausedDue_.reset();
}

bool MapDocument::Dirty() const { return keeper_.Saver().Dirty(); }

// ---- Saving where someone can be asked.

void MapDocument::AfterSaved(const std::string& bytes) {
    isNew_ = false;
    const std::string path = AbsoluteMapPath(NativePath());
    // The map is saved: what happens to its copy now never turns that into a failure.
    try {
        if (!recovery_.Has(path)) return;
        const bool postponed = postponed_.count(path) > 0;
        if (holdsRecoveryCopy_ || (!postponed && recovery_.Holds(path, bytes))) {
            recovery_.Remove(path);
            holdsRecoveryCopy_ = false;
            return;
        }
        // A copy holding something else (put off, or an edit left unsaved on
        // an earlier visit) is offered again though older than the file.
        recovery_.MarkAskAgain(path);
    } catch (const std::exception&) {
        // Left behind, it is offered at most once more.
    }
}

SaveOutcome MapDocument::Save() {
    keeper_.Saver().WaitIdle();
    FollowFile();
    const std::string bytes = SerializeMap(state_.Nodes(), NativePath());
    const SaveOutcome outcome = CheckedSave(bytes, known_, &backups_);
    CheckedSave(bytes, known_, &backups_);
    KeepBase(bytes);
    AfterSaved(bytes);
    return outcome;
}

SaveOutcome MapDocument::SaveOverwriting() {
    keeper_.Saver().WaitIdle();
    FollowFile();
    const std::string bytes = SerializeMap(state_.Nodes(), NativePath());
    const SaveOutcome outcome = OverwriteSave(bytes, known_, &backups_);
    KeepBase(bytes);
    AfterSaved(bytes);
    return outcome;
}

SaveOutcome MapDocument::SaveAs(const std::string& fileName) {
    keeper_.Saver().WaitIdle();
    const std::string path = ToNativePath(fileName);
    KnownFile chosen{path, {}, 0};  // a name the user chose: nothing to check against
    const std::string bytes = SerializeMap(state_.Nodes(), path);
    const SaveOutcome outcome = CheckedSave(bytes, chosen, &backups_);
    // The copy kept under the old name (a new map's) holds nothing the file lacks now.
    const std::string oldPath = AbsoluteMapPath(NativePath());
    if (holdsRecoveryCopy_ && !fileName_.empty() && recovery_.Has(oldPath)) recovery_.Remove(oldPath);
    known_ = chosen;
    SetFileName(fileName);
    KeepBase(bytes);
    AfterSaved(bytes);
    return outcome;
}

std::string MapDocument::SaveBeside() {
    keeper_.Saver().WaitIdle();
    return zelvane::SaveBeside(SerializeMap(state_.Nodes(), NativePath()), NativePath(),
                               std::time(nullptr));
}

void MapDocument::ReloadFromDisk(LoadReport* report) {
    keeper_.Saver().WaitIdle();
    FollowFile();
    // The map of the window is not thrown away: it joins the backups.
    backups_.Keep(known_.path, SerializeMap(state_.Nodes(), known_.path), std::time(nullptr));
    Open(fileName_, report);
}

std::string MapDocument::KeepAsRecoveryCopy() {
    keeper_.Saver().WaitIdle();
    RecoveryInfo info = InfoForCopy();
    info.askAgain = true;  // it holds what the file lacks, whatever writes the file later
    const std::string bytes = SerializeMap(state_.Nodes(), info.path);
    // A copy holding another state of the map (an earlier edit, one the user
    // is still to decide on) joins the backups before it is replaced.
    if (!holdsRecoveryCopy_) SetAsideRecoveryCopy(recovery_, &backups_, info.path, bytes);
    const std::string copy = recovery_.WriteBytes(bytes, info);
    holdsRecoveryCopy_ = true;
    postponed_.erase(info.path);
    return copy;
}

void MapDocument::Discard() {
    keeper_.Saver().WaitIdle();
    if (!holdsRecoveryCopy_ || fileName_.empty()) return;
    const std::string path = AbsoluteMapPath(NativePath());
    if (recovery_.Has(path)) recovery_.Remove(path);
}

// ---- The end of a session.

QuietSaveResult MapDocument::SaveQuietly() {
    // A command waiting for an answer may have paused prompt saving: the
    // session ends all the same.
    const int paused = pauses_;
    pauses_ = 0;
    // Another version in the file is merged first, this machine's values
    // winning; one that cannot be merged has the map set beside it.
    std::string besidePath;
    try {
        for (const ArrivalOutcome& o : TakeArrivalsQuietly(true))
            if (o.result == ArrivalResult::KeptBeside) besidePath = o.besidePath;
    } catch (const std::exception&) {
        // The save below keeps both files.
    }
    pauses_ = 0;
    mergeOnChange_ = false;  // from here on a file changed again is kept beside
    KeepOpenMap();
    QuietSaveResult result = keeper_.SaveQuietly(state_.Nodes());
    mergeOnChange_ = true;
    if (!besidePath.empty() && result.where == QuietSaveResult::Where::File) {
        result.where = QuietSaveResult::Where::Beside;
        result.path = besidePath;
    }
    pauses_ = paused;
    if (paused > 0) keeper_.KeepNothing();
    using Where = QuietSaveResult::Where;
    if (result.where == Where::Recovery) holdsRecoveryCopy_ = true;
    if (result.where == Where::File && isNew_) {  // its recovery copy failed: it has a file now
        isNew_ = false;
        known_ = {};
        SetFileName(FromNativePath(result.path));
    }
    if (result.where == Where::Beside) SetFileName(FromNativePath(result.path));
    return result;
}

// ---- Recovery copies at start.

std::vector<RecoveryCopy> MapDocument::RecoveryOffers() const { return recovery_.Offers(); }

SaveOutcome MapDocument::Recover(const RecoveryCopy& copy) {
    const std::string& path = copy.info.path;
    const std::string name = AbsoluteMapPath(ToNativePath(copy.info.name)) == path
                                 ? copy.info.name
                                 : FromNativePath(path);
    bool madeByNew = copy.info.madeByNew;
    KnownFile onDisk{path, {}, 0};
    if (!madeByNew && IsRegularFile(path)) {
        // The copy replaces the file's version, which is checked and backed up as usual.
        auto scratch = MakeEmptyMap();
        try {
            LoadMapFile(*scratch, path, nullptr, &onDisk);
        } catch (const std::exception&) {
            madeByNew = true;  // unreadable: the copy is saved under a name the user chooses
            onDisk = KnownFile{path, {}, 0};
        }
    }
    SaveOutcome outcome;
    if (!madeByNew && onDisk.Valid()) outcome = KeepVersionOnDisk(path);
    PauseKeeping();
    try {
        LoadMap(state_, copy.copyPath);
    } catch (...) {
        ResumeKeeping();
        throw;
    }
    known_ = onDisk;
    loadedHash_ = 0;  // all of it is to be kept
    isNew_ = madeByNew;
    SetFileName(name);
    holdsRecoveryCopy_ = true;
    postponed_.erase(path);
    ResumeKeeping();  // the recovered map is not in its file yet
    return outcome;
}

// The version at `path` is about to be replaced by one it never saw (a
// recovered copy): it may be another program's, which no backup holds yet.
SaveOutcome MapDocument::KeepVersionOnDisk(const std::string& path) {
    SaveOutcome outcome;
    try {
        backups_.BackUpNow(path);
        backups_.Succeeded();
    } catch (const FileError& e) {
        if (backups_.FirstFailure()) outcome.backupFailure = e.what();
        // On the map's own disk then; when even that fails, nothing is recovered.
        outcome.theirsKeptAt = zelvane::SaveBeside(ReadRegularFile(path, kMaxMapVersionBytes), path, std::time(nullptr));
    }
    return outcome;
}

void MapDocument::DeclineRecovery(const RecoveryCopy& copy) {
    recovery_.Remove(copy.info.path);
    postponed_.erase(copy.info.path);
}

void MapDocument::PostponeRecovery(const RecoveryCopy& copy) {
    postponed_.insert(copy.info.path);
    try {
        recovery_.MarkAskAgain(copy.info.path);  // offered next time, whatever its map does
    } catch (const std::exception&) {
        // Marked again after each save of its map, when the folder takes it.
    }
}

// ---- Backups.

std::vector<Backup> MapDocument::BackupList() {
    if (fileName_.empty() || isNew_) return {};
    return backups_.List(NativePath());
}

SaveOutcome MapDocument::RestoreBackup(const Backup& backup) {
    PauseKeeping();
    SaveOutcome outcome;
    try {
        const std::string path = NativePath();
        // What the window holds now is kept first; the file's own version is
        // kept by the restore.
        backups_.Keep(path, SerializeMap(state_.Nodes(), path), std::time(nullptr));
        FollowFile();
        outcome = zelvane::RestoreBackup(backup.path, known_, backups_);
        Open(fileName_);
    } catch (...) {
        ResumeKeeping();
        throw;
    }
    ResumeKeeping();
    return outcome;
}

}  // namespace zelvane
