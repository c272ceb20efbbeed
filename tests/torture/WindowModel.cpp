/*
 * Drives one torture session through the window's own map handling. A MapKeeper built on the
 * window's recovery and backup stores saves the open map, while state_, path_ and known_ hold the
 * map, its file and what was last read from that file. Start answers the recovery offers and then
 * opens the logged current map. Every step that changes the map or its file ends in Keep, which
 * hands the keeper the current path and known file. Leaving a map runs LeaveMap, which turns the
 * window's questions into a loop of save attempts chosen by one answer number.
 */
#include "torture/WindowModel.h"

#include <unistd.h>

#include <exception>

#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/TempDir.h"

namespace zelvane::torture {

WindowModel::WindowModel(const World& world, Log& log, Disks& disks, int session)
    : Driver(world, log, disks, session), recovery_(world.RecoveryFolder()), backups_(world.BackupsFolder()) {
    keeper_ = std::make_unique<MapKeeper>(host_, recovery_, &backups_);
    // When a prompt save had to put the map beside its file, path_ follows it there, so the next
    // Keep finds known_ stale and rebuilds it for the new path.
    keeper_->Saver().onResult = [this](const PromptSaveResult& r) {
        if (!r.ok) {
            log_.Trace("    -> prompt save failed: %s", r.error.c_str());
        } else if (!r.keptBesidePath.empty()) {
            path_ = r.keptBesidePath;  // the window's map lives there now
            NoteFile(path_);
            Told("prompt save: the file was changed elsewhere; map saved beside it", path_);
        } else {
            log_.Trace("    -> prompt save done");
        }
    };
}

void WindowModel::Load(int map, const std::string& path) {
    // known_ takes what LoadMap records of the file as read; the keeper and CheckedSave later
    // compare the file on disk against it.
    LoadMap(state_, path, nullptr, &known_);
    path_ = path;
    Loaded(map, "loaded");
}

void WindowModel::Keep() {
    FinishSave();
    SyncClock();
    if (!HasMap()) return keeper_->KeepNothing();
    // When path_ has moved away from known_.path, as after a prompt save beside the file, known_
    // is rebuilt empty for the new path before the keeper takes it.
    if (known_.path != path_) known_ = KnownFile{path_, {}, 0};  // never read from there
    keeper_->KeepInFile(known_, NameOf(path_));
}

bool WindowModel::Recover(const RecoveryCopy& copy) {
    const std::string& path = copy.info.path;
    KnownFile onDisk{path, {}, 0};
    // A copy whose map file no longer exists stays in the store and counts as not recovered, so
    // Start goes on to the next offer.
    if (::access(path.c_str(), F_OK) != 0) {
        log_.Trace("    -> its map file is gone: not recovered here");
        return false;
    }
    try {
        // The file on disk is read into a throwaway map only to fill onDisk, and the window then
        // takes the recovery copy's nodes. known_ and path_ change only after both loads succeed.
        auto scratch = MakeEmptyMap();
        LoadMapFile(*scratch, path, nullptr, &onDisk);
        LoadMap(state_, copy.copyPath);
    } catch (const std::exception& e) {
        log_.Trace("    -> cannot recover: %s", e.what());
        return false;
    }
    known_ = onDisk;
    path_ = path;
    Loaded(MapOfPath(path), "recovered the copy of");
    return true;
}

void WindowModel::Start(OfferAnswer answer) {
    bool recovered = false;
    // Each offer is logged, the first kMaxOffers of them with the copy's content hash. Recover
    // stops at the first copy that loads, Decline deletes the copy, and any other answer leaves it
    // in the store.
    for (const RecoveryCopy& copy : recovery_.Offers()) {
        if (log_.offers < kMaxOffers)
            log_.offer[log_.offers++] = {session_, ContentHash(testing::ReadBytes(copy.copyPath)), answer};
        log_.Trace("[s%d] start: recovery offer for %s: %s", session_, NameOf(copy.info.path).c_str(),
                   Describe(answer));
        if (answer == OfferAnswer::Recover && Recover(copy)) {
            recovered = true;
            break;
        }
        if (answer == OfferAnswer::Decline) {
            try {
                recovery_.Remove(copy.info.path);
            } catch (const std::exception& e) {
                log_.Trace("    -> cannot remove it: %s", e.what());
            }
        }
    }
    // The logged current map is opened only when no copy was recovered; a failure to open it is
    // only logged.
    if (!recovered && log_.currentMap >= 0) {
        log_.Trace("[s%d] start: open %s", session_, NameOf(log_.currentPath).c_str());
        try {
            Load(log_.currentMap, log_.currentPath);
        } catch (const std::exception& e) {
            log_.Trace("    -> cannot open it: %s", e.what());
        }
    }
    Keep();
    if (recovered) keeper_->Saver().MarkChanged();  // the recovered map is not in its file yet
}

bool WindowModel::LeaveUnsaved() {
    try {
        RecoveryStore recovery(world_.RecoveryFolder());
        // A second store over the same recovery folder writes the nodes with the map's name and
        // absolute path. A true result means a copy exists, not that the file was saved.
        const std::string copy = recovery.Write(state_.Nodes(), {NameOf(path_), AbsoluteMapPath(path_), false});
        Told("left unsaved, kept as a recovery copy", copy);
        KeptAsRecovery();
        return true;
    } catch (const std::exception& e) {
        log_.Trace("    -> not even a recovery copy: %s", e.what());
        return false;
    }
}

// The save when the map is left, with the window's questions answered by `answer`.
bool WindowModel::LeaveMap(int answer) {
    // Each pass serializes the nodes again and tries the current way. Answers to a changed file
    // come from answer % 4 and answers to other file errors from (answer / 4) % 3. For answer 6, 6
    // % 4 = 2 overwrites a changed file and (6 / 4) % 3 = 1 leaves a failing save as a recovery
    // copy.
    enum class Way { Checked, Overwrite, Beside } way = Way::Checked;
    for (int tries = 0;; ++tries) {
        const std::string bytes = SerializeMap(state_.Nodes(), path_);
        try {
            switch (way) {
                case Way::Checked: CheckedSave(bytes, known_, &backups_); break;
                case Way::Overwrite: OverwriteSave(bytes, known_, &backups_); break;
                case Way::Beside:
                    Told("both kept; the window's map saved as", SaveBeside(bytes, path_, Seconds()));
                    return true;
            }
            log_.Trace("    -> saved to %s", NameOf(path_).c_str());
            // Once the file holds the map, its recovery copy is removed; a failure here is ignored
            // because the save itself has succeeded.
            try {
                const std::string abs = AbsoluteMapPath(path_);
                if (recovery_.Has(abs)) recovery_.Remove(abs);
            } catch (const std::exception&) {
            }
            return true;
        } catch (const FileChangedError&) {
            // Keep both and overwrite only change the way and loop again. Loading the other
            // version first backs up the window's bytes, then reloads the file and returns false,
            // since the window's map was not saved.
            const int choice = answer % 4;
            static const char* const kChoices[] = {"keep both", "load the other version", "overwrite", "cancel"};
            log_.Trace("    -> asked: the file was changed elsewhere; answer: %s", kChoices[choice]);
            if (choice == 0) way = Way::Beside;
            if (choice == 2) {
                way = Way::Overwrite;
                Overwriting();
            }
            if (choice == 1) {
                try {
                    backups_.Keep(known_.path, bytes, Seconds());
                    EndBranch(BranchEnd::Left);
                    Load(map_, path_);
                } catch (const std::exception& e) {
                    log_.Trace("    -> failed: %s", e.what());
                }
                return false;
            }
            if (choice == 3) return false;
        } catch (const FileError& e) {
            // Retry loops again, but tries counts every pass, including one taken after overwrite
            // was chosen, so an error on the third pass returns false.
            const int choice = (answer / 4) % 3;
            static const char* const kChoices[] = {"retry", "leave without saving", "cancel"};
            log_.Trace("    -> asked: %s; answer: %s", e.what(), kChoices[choice]);
            if (choice == 1) return LeaveUnsaved();
            if (choice == 2 || tries >= 2) return false;
        }
    }
}

bool WindowModel::Leave(int answer) {
    // The keeper lets go of the map before LeaveMap saves it and asks its questions.
    keeper_->KeepNothing();
    return LeaveMap(answer);
}

void WindowModel::Switch(int map, int answer) {
    keeper_->KeepNothing();
    // When leaving is refused or fails, the open map stays: the keeper takes it back and marks it
    // changed.
    if (HasMap() && !LeaveMap(answer)) {
        Keep();
        keeper_->Saver().MarkChanged();
        return;
    }
    EndBranch(BranchEnd::Left);
    const int before = map_;
    // If the new map cannot be opened, the log records that the previous map stays open, when
    // there was one.
    try {
        Load(map, world_.mapPath[map]);
    } catch (const std::exception& e) {
        log_.Trace("    -> cannot open it: %s", e.what());
        if (before >= 0) Loaded(before, "the open map stays:");
    }
    Keep();
    keeper_->Saver().MarkChanged();
}

void WindowModel::SaveQuietly() {
    // Keep runs first so the keeper works on the current path and known file. A recovery copy is
    // also noted through KeptAsRecovery, as in LeaveUnsaved.
    Keep();
    SyncClock();
    const QuietSaveResult result = keeper_->SaveQuietly(state_.Nodes());
    using Where = QuietSaveResult::Where;
    switch (result.where) {
        case Where::Nothing: log_.Trace("    -> quiet save: nothing to save"); break;
        case Where::File: log_.Trace("    -> quiet save: in its file"); break;
        case Where::Beside: Told("quiet save: beside its file (notice left)", result.path); break;
        case Where::Recovery:
            Told("quiet save: recovery copy", result.path);
            KeptAsRecovery();
            break;
        case Where::Lost: log_.Trace("    -> quiet save: LOST: %s", result.error.c_str()); break;
    }
}

}  // namespace zelvane::torture
