// Versions of the open map that arrived from elsewhere: looked at, then merged
// into the open map, loaded, or (where a merge means nothing) set beside.
#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <utility>

#include "document/MapDocument.h"
#include "merge/MapDiff.h"
#include "merge/NodeMatch.h"
#include "settings/PathHelpers.h"
#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/OpenRegular.h"
#include "view/History.h"
#include "view/Undo.h"

namespace zelvane {
namespace fs = std::filesystem;
namespace {

constexpr const char* kMergeLabel = "合并其他位置的更改";

// Another program's version; what made it unreadable goes to `failure`.
std::string ReadVersion(const std::string& path, std::string& failure) {
    try {
        return ReadRegularFile(path, kMaxMapVersionBytes);
    } catch (const std::exception& e) {
        failure = e.what();
        return {};
    }
}
constexpr const char* kLoadLabel = "载入其他位置的更改";

std::time_t ModifiedTime(const KnownFile& file) {
    return file.stamp.valid ? std::time_t(file.stamp.modifiedNs / 1000000000) : std::time(nullptr);
}

bool OursLost(const std::vector<Conflict>& conflicts) {
    return std::any_of(conflicts.begin(), conflicts.end(),
                       [](const Conflict& c) { return c.chosen == Side::Theirs; });
}

int Changes(const MapDiff& d) {
    return int(d.added.size() + d.removed.size() + d.changed.size() + d.linksAdded.size() +
               d.linksRemoved.size() + d.reordered.size()) +
           (d.rootChanged ? 1 : 0);
}

Word Mapped(const std::vector<Word>& to, int node) {
    return node >= 0 && std::size_t(node) < to.size() ? to[std::size_t(node)] : Word(0);
}

}  // namespace

void MapDocument::KeepBase(const std::string& bytes) noexcept {
    try {
        bases_.Keep(NativePath(), bytes);
    } catch (const std::exception&) {
        // Without a base a later version is merged against the backups.
    }
}

// ---- Looking.

Arrival MapDocument::Examine(std::string path, std::string bytes, const KnownFile& read,
                             bool conflictFile) {
    Arrival a;
    a.conflictFile = conflictFile;
    a.path = std::move(path);
    a.bytes = std::move(bytes);
    a.read = read;
    a.mapId = MapId();
    const std::string ours = SerializeMap(state_.Nodes(), NativePath());
    if (!conflictFile) {
        // A conflict file forked before the last version read here: its base
        // is looked for among the older versions, never the newest one.
        a.base = bases_.Find(NativePath());
        a.noLocalEdits = (a.base && *a.base == ours) || ContentHash(ours) == known_.hash;
        a.noEditThisSession = ContentHash(ours) == loadedHash_;
        a.preview = MergeIncoming(state_.Nodes(), a.bytes, a.path, a.base, {});
    }
    if (conflictFile || a.preview.action == IncomingAction::MergedTwoWay) {
        for (const Backup& kept : backups_.List(NativePath())) {
            try {
                a.older.push_back(ReadRegularFile(kept.path, kMaxMapVersionBytes));
            } catch (const std::exception&) {
                // An unreadable backup is no candidate.
            }
        }
        a.preview = MergeIncoming(state_.Nodes(), a.bytes, a.path, a.base, a.older);
    }
    if (a.preview.action == IncomingAction::NotAMap) a.unsettled = true;
    return a;
}

std::optional<Arrival> MapDocument::LookAtDisk() {
    if (!HasMap() || isNew_) return std::nullopt;
    keeper_.Saver().WaitIdle();  // the worker may be writing known_
    FollowFile();
    if (!known_.Valid()) return std::nullopt;  // never read or written under this name
    KnownFile now = known_;
    const DiskVersion version = CompareWithDisk(now);
    if (version == DiskVersion::Same) known_ = now;
    if (version != DiskVersion::Changed) return std::nullopt;
    const std::string path = known_.path;
    const FileStamp before = StampOf(path);
    std::string failure;
    std::string bytes = ReadVersion(path, failure);
    const FileStamp after = StampOf(path);
    Arrival a = Examine(path, std::move(bytes), {path, after, 0}, false);
    a.read.hash = ContentHash(a.bytes);
    if (!failure.empty()) {
        a.preview = {};
        a.preview.reason = failure;
        a.unsettled = true;
    }
    if (!(before == after)) a.unsettled = true;  // still being written
    return a;
}

std::vector<Arrival> MapDocument::LookForConflictFiles() {
    std::vector<Arrival> found;
    if (!HasMap() || isNew_) return found;
    keeper_.Saver().WaitIdle();
    const fs::path map(NativePath());
    std::vector<std::string> listing;
    std::error_code ec;
    for (fs::directory_iterator it(map.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        listing.push_back(it->path().filename().string());
    for (const ConflictFile& file : FindConflictFiles(listing, map.filename().string())) {
        const std::string path = (map.parent_path() / file.name).string();
        if (!fs::is_regular_file(path, ec)) continue;
        std::string failure;
        std::string bytes = ReadVersion(path, failure);
        Arrival a = Examine(path, std::move(bytes), {path, StampOf(path), 0}, true);
        a.read.hash = ContentHash(a.bytes);
        a.source = file.source;
        if (!failure.empty()) {
            a.preview = {};
            a.preview.reason = failure;
        }
        found.push_back(std::move(a));
    }
    return found;
}

bool MapDocument::TakesAsConflictFile(const std::string& path) const {
    if (!HasMap() || isNew_) return false;
    const fs::path map(NativePath()), file(path);
    std::error_code ec;
    if (!fs::equivalent(map.parent_path().empty() ? "." : map.parent_path(),
                        file.parent_path().empty() ? "." : file.parent_path(), ec))
        return false;
    return !FindConflictFiles({file.filename().string()}, map.filename().string()).empty();
}

// ---- Taking in.

ArrivalOutcome MapDocument::Take(const Arrival& arrival, const MergeOptions& options, bool final) {
    if (arrival.mapId != MapId() || !HasMap() || isNew_) {
        ArrivalOutcome stale;
        stale.result = ArrivalResult::Stale;
        stale.path = arrival.path;
        return stale;
    }
    keeper_.Saver().WaitIdle();
    PauseKeeping();
    ArrivalOutcome outcome;
    try {
        outcome = arrival.conflictFile ? TakeConflictFile(arrival, options)
                                       : TakeMapFile(arrival, options, final);
    } catch (...) {
        ResumeKeeping();
        throw;
    }
    ResumeKeeping();
    outcome.conflictFile = arrival.conflictFile;
    outcome.path = arrival.path;
    return outcome;
}

ArrivalOutcome MapDocument::TakeMapFile(const Arrival& a, const MergeOptions& options, bool final) {
    ArrivalOutcome out;
    const IncomingAction action = a.preview.action;
    if (a.unsettled && !final) {
        out.reason = a.preview.reason;
        return out;  // looked at again when the writer is done
    }
    if (action == IncomingAction::NotAMap) {
        out.reason = a.preview.reason;
        if (a.noLocalEdits) return out;  // nothing here to keep apart from it
        return SetBeside(a);
    }
    if (action == IncomingAction::Unrelated) {
        // Another map saved over this one: an edit of this session, even one
        // saved already, is kept beside it; without one the window keeps its
        // map, and leaving it asks as before.
        if (!a.noEditThisSession) return SetBeside(a);
        out.reason = "它是另一张地图，与这张地图没有共同的节点";
        return out;
    }
    if (a.noLocalEdits) {
        Reload(a, out);
        return out;
    }
    // The other version as read joins the backups before anything of it is
    // merged: whatever loses a conflict is still there.
    out.keptAt = backups_.Keep(NativePath(), a.bytes, ModifiedTime(a.read));
    IncomingMerge in = MergeIncoming(state_.Nodes(), a.bytes, a.path, a.base, a.older, options);
    if (!in.Merged()) return SetBeside(a);
    if (OursLost(in.result.conflicts))
        backups_.Keep(NativePath(), SerializeMap(state_.Nodes(), NativePath()), std::time(nullptr));
    out.result = ArrivalResult::Merged;
    out.changes = in.result.theirsChanges;
    out.conflicts = in.result.conflicts;
    ShowMerged(std::move(in.result.map), in.result.fromOurs, kMergeLabel);
    SaveMerged(a, out);
    return out;
}

ArrivalOutcome MapDocument::TakeConflictFile(const Arrival& a, const MergeOptions& options) {
    ArrivalOutcome out;
    if (!a.preview.Merged()) {
        out.reason = a.preview.action == IncomingAction::NotAMap
                         ? a.preview.reason
                         : std::string("它是另一张地图，与这张地图没有共同的节点");
        return out;
    }
    out.keptAt = backups_.Keep(NativePath(), a.bytes, ModifiedTime(a.read));
    IncomingMerge in = MergeIncoming(state_.Nodes(), a.bytes, a.path, std::nullopt, a.older, options);
    if (!in.Merged()) {
        out.reason = in.reason;
        return out;
    }
    if (OursLost(in.result.conflicts))
        backups_.Keep(NativePath(), SerializeMap(state_.Nodes(), NativePath()), std::time(nullptr));
    out.result = ArrivalResult::Merged;
    out.changes = in.result.theirsChanges;
    out.conflicts = in.result.conflicts;
    ShowMerged(std::move(in.result.map), in.result.fromOurs, kMergeLabel);
    const std::string bytes = SerializeMap(state_.Nodes(), NativePath());
    try {
        Save();
    } catch (const std::exception& e) {
        // The merged map waits in the window for prompt saving; the conflict
        // file stays until it is saved.
        out.saveError = e.what();
        return out;
    }
    std::error_code ec;
    fs::remove(a.path, ec);  // it is in the backups
    if (ec) out.saveError = FileErrorText("Cannot remove file", a.path, ec.message());
    return out;
}

ArrivalOutcome MapDocument::SetBeside(const Arrival& a) {
    ArrivalOutcome out;
    out.reason = a.preview.reason;
    const std::string bytes = SerializeMap(state_.Nodes(), NativePath());
    KnownFile kept = known_;
    const SaveOutcome saved = SaveKeepingBoth(bytes, kept, &backups_, std::time(nullptr));
    known_ = kept;
    loadedHash_ = ContentHash(bytes);
    if (!saved.keptBoth) return out;  // the file was the known one after all: saved there
    out.result = ArrivalResult::KeptBeside;
    out.besidePath = saved.besidePath;
    SetFileName(FromNativePath(saved.besidePath));
    KeepBase(bytes);
    return out;
}

void MapDocument::Reload(const Arrival& a, ArrivalOutcome& out) {
    auto theirs = MakeEmptyMap();
    ParseMap(a.bytes, a.path, *theirs, nullptr);
    // Which node of the window's map each node of theirs is, to keep the view.
    const std::vector<Word> toOurs = MatchNodes(state_.Nodes(), *theirs);
    std::vector<Word> fromOurs(std::size_t(state_.Nodes().Count) + 1, 0);
    for (std::size_t t = 1; t < toOurs.size(); ++t)
        if (toOurs[t] != 0 && toOurs[t] < fromOurs.size()) fromOurs[toOurs[t]] = Word(t);
    out.changes = Changes(Diff(state_.Nodes(), *theirs));
    out.result = ArrivalResult::Reloaded;
    const std::string bytes = SerializeMap(*theirs, NativePath());
    ShowMerged(std::move(theirs), fromOurs, kLoadLabel);
    known_ = a.read;
    loadedHash_ = ContentHash(bytes);
    KeepBase(bytes);
}

void MapDocument::ShowMerged(std::unique_ptr<TNodes> merged, const std::vector<Word>& fromOurs,
                             const char* label) {
    bool renumbered = false;
    for (std::size_t i = 1; i < fromOurs.size(); ++i) renumbered |= fromOurs[i] != 0 && fromOurs[i] != i;
    EditScope undoable(state_, label, renumbered);
    const Word current = Mapped(fromOurs, state_.grid.CurNode());
    state_.nodes = std::move(merged);
    state_.CopiedNode = Mapped(fromOurs, state_.CopiedNode);
    state_.grid.SelNode = Mapped(fromOurs, state_.grid.SelNode);
    auto& ring = state_.history.History;
    const bool lost = std::any_of(ring.begin(), ring.end(),
                                  [&](Word n) { return n != 0 && Mapped(fromOurs, n) == 0; });
    if (lost) {
        ResetHistory(state_.history);
        if (current != 0) PushHistory(state_.history, current);
    } else {
        for (Word& n : ring) n = Mapped(fromOurs, n);
    }
    if (renumbered) ForgetRecentNodes(state_);
    state_.recent.ForgetAbove(state_.Nodes().Count);
    // The window shows the map again around this node (the root when it is gone).
    state_.grid.CurNode() = current != 0 ? current : state_.Nodes().Root;
    undoable.Commit();
}

void MapDocument::SaveMerged(const Arrival& a, ArrivalOutcome& out) {
    const std::string bytes = SerializeMap(state_.Nodes(), NativePath());
    KnownFile target = a.read;  // written only over the version merged
    try {
        CheckedSave(bytes, target, &backups_);
    } catch (const std::exception& e) {
        // The other version is what the merged map descends from now; prompt
        // saving writes it, merging again when the file changed once more.
        known_ = a.read;
        loadedHash_ = a.read.hash;
        KeepBase(a.bytes);
        out.saveError = e.what();
        return;
    }
    known_ = target;
    loadedHash_ = ContentHash(bytes);
    KeepBase(bytes);
    AfterSaved(bytes);
}

std::vector<ArrivalOutcome> MapDocument::TakeArrivalsQuietly(bool final) {
    std::vector<ArrivalOutcome> outcomes;
    std::optional<Arrival> arrival = LookAtDisk();
    if (!arrival) return outcomes;
    ArrivalOutcome outcome;
    try {
        outcome = Take(*arrival, {}, final);
    } catch (const std::exception& e) {
        // Its version could not be kept: nothing is merged, both files stay.
        if (arrival->noLocalEdits) return outcomes;
        PauseKeeping();
        try {
            outcome = SetBeside(*arrival);
        } catch (...) {
            ResumeKeeping();
            throw;
        }
        ResumeKeeping();
        outcome.path = arrival->path;
        outcome.reason = e.what();
    }
    if (outcome.result != ArrivalResult::LeftAlone || (final && !outcome.reason.empty()))
        untold_.push_back(outcome);
    outcomes.push_back(std::move(outcome));
    return outcomes;
}

std::vector<ArrivalOutcome> MapDocument::TakeUntold() { return std::exchange(untold_, {}); }

}  // namespace zelvane
