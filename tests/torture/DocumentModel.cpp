/*
 * Drives the document model the way the window would, for one torture session, and reports each
 * outcome to the log. The constructor wires the model's callbacks. A changed file on disk is
 * merged quietly, and TellMerges records whether the open map was reloaded. Start answers recovery
 * offers before reopening the current map. Leave, Switch and New pause keeping around LeaveMap and
 * resume it only when the window stays on its map. Every load starts a branch with Loaded, and
 * every replacement ends the current branch with EndBranch. The check later rebuilds map versions
 * from those branch records.
 */
#include "torture/DocumentModel.h"

#include <exception>

#include "settings/PathHelpers.h"
#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "support/TempDir.h"

namespace zelvane::torture {

DocumentModel::DocumentModel(const World& world, Log& log, Disks& disks, int session)
    : Driver(world, log, disks, session), doc_(host_, {world.RecoveryFolder(), world.BackupsFolder()}) {
    doc_.onPromptSaved = [this](const PromptSaveResult& r) {
        TellNotes(r.theirsKeptAt);
        if (!r.ok) {
            log_.Trace("    -> prompt save failed: %s", r.error.c_str());
        } else if (!r.keptBesidePath.empty()) {
            Told("prompt save: the file was changed elsewhere; map saved beside it", r.keptBesidePath);
        } else {
            log_.Trace("    -> prompt save done");
        }
    };
    doc_.onFileNameChanged = [this] {
        // The renamed file is recorded only while a map is open.
        if (doc_.HasMap()) NoteFile(Path());
    };
    // As the window when no one answers: the other version is merged in,
    // this machine's values winning; the merged map grew from the window's.
    doc_.onDiskChanged = [this] {
        try {
            // The callback catches the error, so a failed merge is only traced, and TellMerges
            // still reports what was taken.
            doc_.TakeArrivalsQuietly(true);
        } catch (const std::exception& e) {
            log_.Trace("    -> merge failed: %s", e.what());
        }
        TellMerges();
    };
}

void DocumentModel::TellMerges() {
    for (const ArrivalOutcome& o : doc_.TakeUntold()) {
        // Indexed by int(o.result), so the order must follow the ArrivalResult values.
        static const char* const kResults[] = {"merged", "loaded", "set beside", "left alone", "stale"};
        log_.Trace("    -> the file was changed elsewhere: %s (%d changes, %d conflicts)%s%s",
                   kResults[int(o.result)], o.changes, int(o.conflicts.size()),
                   o.saveError.empty() ? "" : "; not saved: ", o.saveError.c_str());
        if (o.result == ArrivalResult::KeptBeside) Told("the map went beside its file", o.besidePath);
        // Ending the branch first and then loading makes later ops grow from the reloaded version,
        // not the window's old one.
        if (o.result == ArrivalResult::Reloaded && doc_.HasMap()) {
            // The other version became the open map: what follows grows from it.
            EndBranch(BranchEnd::Left);
            Loaded(map_, "reloaded");
        }
    }
    // Runs after every arrival has been reported, so the logged op sees the map as it is after
    // merging.
    LogOp();
}

void DocumentModel::TellNotes(const std::string& theirsKeptAt) {
    if (!theirsKeptAt.empty()) Told("another version kept beside", theirsKeptAt);
}

std::string DocumentModel::Path() const { return doc_.HasMap() ? ToNativePath(doc_.FileName()) : std::string(); }

bool DocumentModel::Open(int map, const std::string& path) {
    try {
        doc_.Open(FromNativePath(path));
    } catch (const std::exception& e) {
        // On failure no branch is started, so the caller decides what stays open.
        log_.Trace("    -> cannot open %s: %s", NameOf(path).c_str(), e.what());
        return false;
    }
    Loaded(map, "loaded");
    return true;
}

void DocumentModel::Start(OfferAnswer answer) {
    bool recovered = false;
    for (const RecoveryCopy& copy : doc_.RecoveryOffers()) {
        // The copy's hash is logged before the answer, since recovering or declining may remove
        // it. The check excuses a lost op held by a declined copy. Offers beyond kMaxOffers are
        // answered but not logged.
        if (log_.offers < kMaxOffers)
            log_.offer[log_.offers++] = {session_, ContentHash(testing::ReadBytes(copy.copyPath)), answer};
        log_.Trace("[s%d] start: recovery offer for %s: %s", session_, NameOf(copy.info.path).c_str(),
                   Describe(answer));
        try {
            switch (answer) {
                case OfferAnswer::Recover:
                    TellNotes(doc_.Recover(copy).theirsKeptAt);
                    Loaded(MapOfPath(copy.info.path), "recovered the copy of");
                    recovered = true;
                    break;
                case OfferAnswer::Decline: doc_.DeclineRecovery(copy); break;
                case OfferAnswer::AskAgain: doc_.PostponeRecovery(copy); break;
            }
        } catch (const std::exception& e) {
            log_.Trace("    -> failed: %s", e.what());
        }
        // Only the first recovered copy is opened; any offers after it are not answered.
        if (recovered) break;
    }
    // The current map is reopened only when nothing was recovered.
    if (!recovered && log_.currentMap >= 0) {
        log_.Trace("[s%d] start: open %s", session_, NameOf(log_.currentPath).c_str());
        Open(log_.currentMap, log_.currentPath);
    }
}

// The save when the map is left, with the window's questions answered by `answer`.
bool DocumentModel::LeaveMap(int answer) {
    // A new map is first saved under its proposed name. The answers to the questions that follow
    // can switch the way to overwrite or beside.
    enum class Way { Checked, Overwrite, Beside } way = Way::Checked;
    for (int tries = 0;; ++tries) {
        try {
            switch (way) {
                case Way::Checked:  // a new map: saved under the name proposed
                    TellNotes((doc_.IsNew() ? doc_.SaveAs(doc_.FileName()) : doc_.Save()).theirsKeptAt);
                    break;
                case Way::Overwrite: TellNotes(doc_.SaveOverwriting().theirsKeptAt); break;
                // The map now lives at a new path, so it returns before the saved-to trace that
                // reads Path().
                case Way::Beside: Told("both kept; the window's map saved as", doc_.SaveBeside()); return true;
            }
            log_.Trace("    -> saved to %s", NameOf(Path()).c_str());
            return true;
        } catch (const FileChangedError&) {
            // answer holds both replies. For example, answer 9 gives 9 % 4 = 1, load the other
            // version, and (9 / 4) % 3 = 2, cancel.
            const int choice = answer % 4;
            static const char* const kChoices[] = {"keep both", "load the other version", "overwrite", "cancel"};
            log_.Trace("    -> asked: the file was changed elsewhere; answer: %s", kChoices[choice]);
            if (choice == 0) way = Way::Beside;
            if (choice == 2) {
                way = Way::Overwrite;
                // Recorded so the check can tell a sync version lost to the user's overwrite from
                // one lost otherwise.
                Overwriting();
            }
            if (choice == 1) {
                try {
                    doc_.ReloadFromDisk();
                    EndBranch(BranchEnd::Left);
                    Loaded(map_, "reloaded");
                } catch (const std::exception& e) {
                    log_.Trace("    -> failed: %s", e.what());
                }
                return false;
            }
            if (choice == 3) return false;
        } catch (const FileError& e) {
            const int choice = (answer / 4) % 3;
            static const char* const kChoices[] = {"retry", "leave without saving", "cancel"};
            log_.Trace("    -> asked: %s; answer: %s", e.what(), kChoices[choice]);
            if (choice == 1) {
                try {
                    Told("left unsaved, kept as a recovery copy", doc_.KeepAsRecoveryCopy());
                    KeptAsRecovery();
                    return true;
                } catch (const std::exception& e) {
                    log_.Trace("    -> not even a recovery copy: %s", e.what());
                    return false;
                }
            }
            // A retry loops again, but the failure on tries 2, the third attempt, gives up.
            if (choice == 2 || tries >= 2) return false;
        }
    }
}

bool DocumentModel::Leave(int answer) {
    doc_.PauseKeeping();
    // When the save fails or is cancelled, keeping resumes because the window stays on its map.
    if (LeaveMap(answer)) return true;  // the window closes: nothing more is kept
    doc_.ResumeKeeping();
    return false;
}

void DocumentModel::Switch(int map, int answer) {
    doc_.PauseKeeping();
    if (!HasMap() || LeaveMap(answer)) {
        EndBranch(BranchEnd::Left);
        const int before = map_;
        // The branch was already ended, so a failed open starts a new branch on the map that stays
        // open.
        if (!Open(map, world_.mapPath[map]) && before >= 0) Loaded(before, "the open map stays:");
    }
    doc_.ResumeKeeping();
}

// As the window: a map with a file is left as Open leaves it; a new map is
// left unasked, as its recovery copy.
void DocumentModel::New(int answer) {
    doc_.PauseKeeping();
    bool left = !HasMap();
    // A new map is kept as a recovery copy without asking. If even that fails, left stays false
    // and no new map is made.
    if (!left && doc_.IsNew()) {
        try {
            Told("the new map left as a recovery copy", doc_.KeepAsRecoveryCopy());
            KeptAsRecovery();
            left = true;
        } catch (const std::exception& e) {
            log_.Trace("    -> not even a recovery copy: %s", e.what());
        }
    } else if (!left) {
        left = LeaveMap(answer);
    }
    if (left) {
        EndBranch(BranchEnd::Left);
        // The name uses the letter-colon form that the file check reads to tell which map a name
        // was given to.
        doc_.MakeNew(FromNativePath(world_.mapPath[2]), "C:new map", 0);
        Loaded(2, "made");
    }
    doc_.ResumeKeeping();
}

void DocumentModel::SaveQuietly() {
    const QuietSaveResult result = doc_.SaveQuietly();
    // Arrivals taken during the save are reported before the save's own outcome.
    TellMerges();
    using Where = QuietSaveResult::Where;
    switch (result.where) {
        case Where::Nothing: log_.Trace("    -> quiet save: nothing to save"); break;
        case Where::File:
            log_.Trace("    -> quiet save: in its file %s", NameOf(result.path).c_str());
            TellNotes(result.theirsKeptAt);
            break;
        case Where::Beside: Told("quiet save: beside its file (notice left)", result.path); break;
        case Where::Recovery:
            Told("quiet save: recovery copy", result.path);
            KeptAsRecovery();
            break;
        case Where::Lost: log_.Trace("    -> quiet save: LOST: %s", result.error.c_str()); break;
    }
}

}  // namespace zelvane::torture
