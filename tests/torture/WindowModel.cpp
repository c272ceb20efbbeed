#include "torture/WindowModel.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>

#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "torture/Hooks.h"
#include "torture/SyncClient.h"
#include "view/LinkEdits.h"
#include "store/LinkList.h"
#include "store/Links.h"
#include "view/Navigation.h"
#include "view/Undo.h"

namespace zelvane::torture {
namespace {

using namespace std::chrono;

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int MapOfPath(const std::string& path) {
    const std::string name = NameOf(path);
    return !name.empty() && name[0] == 'B' ? 1 : 0;
}

}  // namespace

WindowModel::WindowModel(const World& world, Log& log, Disks& disks, int session)
    : world_(world),
      log_(log),
      disks_(disks),
      session_(session),
      recovery_(world.RecoveryFolder()),
      backups_(world.BackupsFolder()) {
    SyncClock();
    keeper_ = std::make_unique<MapKeeper>(host_, recovery_, &backups_);
    keeper_->Saver().onResult = [this](const PromptSaveResult& r) {
        if (!r.ok) {
            log_.Trace("    -> prompt save failed: %s", r.error.c_str());
        } else if (!r.keptBesidePath.empty()) {
            path_ = r.keptBesidePath;  // the window's map lives there now
            std::snprintf(log_.currentPath, sizeof log_.currentPath, "%s", path_.c_str());
            Told("prompt save: the file was changed elsewhere; map saved beside it", path_);
        } else {
            log_.Trace("    -> prompt save done (%s)", r.written ? "written" : "nothing new");
        }
    };
}

WindowModel::~WindowModel() = default;

void WindowModel::SyncClock() { host_.now = SaveClock::time_point(milliseconds(log_.nowMs)); }

void WindowModel::Told(const std::string& what, const std::string& path) {
    log_.Trace("    -> %s: %s", what.c_str(), NameOf(path).c_str());
}

std::string WindowModel::Token(const char* what) {
    return std::string(1, Letter(map_)) + ":s" + std::to_string(session_) + "." +
           std::to_string(++edits_) + " " + what;
}

void WindowModel::NewBranch(int map, std::uint64_t baseHash) {
    if (log_.branches >= kMaxBranches) return;
    log_.branch[log_.branches] = {log_.seq++, session_, map, baseHash, log_.ops, log_.ops, BranchEnd::Open, 0};
    branch_ = log_.branches;
    ++log_.branches;
    log_.currentMap = map;
    std::snprintf(log_.currentPath, sizeof log_.currentPath, "%s", path_.c_str());
    lastHash_ = baseHash;
}

void WindowModel::EndBranch(BranchEnd end) {
    if (branch_ < 0) return;
    log_.branch[branch_].end = end;
    log_.branch[branch_].endMs = log_.nowMs;
    branch_ = -1;
}

void WindowModel::KeptAsRecovery() {
    if (log_.recoveryWrites < kMaxOffers)
        log_.recoveryWrite[log_.recoveryWrites++] = ContentHash(SerializeMap(state_.Nodes(), path_));
}

void WindowModel::LogOp() {
    if (branch_ < 0 || log_.ops >= kMaxOps) return;
    const std::uint64_t hash = ContentHash(SerializeMap(state_.Nodes(), path_));
    if (hash == lastHash_) return;
    lastHash_ = hash;
    log_.op[log_.ops] = {log_.seq++, branch_, log_.nowMs, hash};
    log_.branch[branch_].endOp = log_.ops + 1;
    ++log_.ops;
    log_.Trace("    -> map changed (op %d)", log_.ops - 1);
}

void WindowModel::Changed() {
    LogOp();
    SyncClock();
    keeper_->Saver().MarkChanged();  // the window does this after every relayout
}

void WindowModel::Load(int map, const std::string& path) {
    LoadMap(state_, path, nullptr, &known_);
    path_ = path;
    map_ = map;
    NewBranch(map, ContentHash(SerializeMap(state_.Nodes(), path)));
    log_.Trace("    -> loaded %s (%d nodes)", NameOf(path).c_str(), int(state_.Nodes().Count));
}

void WindowModel::Keep() {
    FinishSave();
    SyncClock();
    if (map_ < 0) return keeper_->KeepNothing();
    if (known_.path != path_) known_ = KnownFile{path_, {}, 0};  // never read from there
    keeper_->KeepInFile(known_, NameOf(path_));
}

bool WindowModel::Recover(const RecoveryCopy& copy) {
    const std::string& path = copy.info.path;
    KnownFile onDisk{path, {}, 0};
    if (::access(path.c_str(), F_OK) != 0) {
        log_.Trace("    -> its map file is gone: not recovered here");
        return false;
    }
    try {
        auto scratch = MakeEmptyMap();
        LoadMapFile(*scratch, path, nullptr, &onDisk);
        LoadMap(state_, copy.copyPath);
    } catch (const std::exception& e) {
        log_.Trace("    -> cannot recover: %s", e.what());
        return false;
    }
    known_ = onDisk;
    path_ = path;
    map_ = MapOfPath(path);
    NewBranch(map_, ContentHash(SerializeMap(state_.Nodes(), path)));
    log_.Trace("    -> recovered the copy of %s", NameOf(path).c_str());
    return true;
}

void WindowModel::Start(OfferAnswer answer) {
    disks_.Reapply();
    bool recovered = false;
    for (const RecoveryCopy& copy : recovery_.Offers()) {
        if (log_.offers < kMaxOffers)
            log_.offer[log_.offers++] = {session_, ContentHash(testing::ReadBytes(copy.copyPath)),
                                         answer};
        log_.Trace("[s%d] start: recovery offer for %s: %s", session_,
                   NameOf(copy.info.path).c_str(), Describe(answer));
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
    if (!recovered && log_.currentMap >= 0) {
        log_.Trace("[s%d] start: open %s", session_, NameOf(log_.currentPath).c_str());
        try {
            Load(log_.currentMap, log_.currentPath);
        } catch (const std::exception& e) {
            log_.Trace("    -> cannot open it: %s", e.what());
            map_ = -1;
        }
    }
    Keep();
    if (recovered) keeper_->Saver().MarkChanged();  // the recovered map is not in its file yet
}

void WindowModel::Edit(const Step& step) {
    if (map_ < 0) return;
    TNodes& nodes = state_.Nodes();
    const Word count = std::max<Word>(nodes.Count, 1);
    const Word some = Word(1 + step.b % count), other = Word(1 + step.c % count);
    testing::RecordingNotifier quiet;
    {
        EditScope scope(state_, "edit");
        switch (step.a) {
            case 0:
                if (Word added = CreateLinkedNode(nodes, some, false, quiet))
                    nodes.Items[added].Name = Token("new");
                break;
            case 1: nodes.Items[some].Name = Token("renamed"); break;
            case 2:
                if (some != other) AddLink(nodes, some, other, quiet);
                break;
            case 3: {
                TNode& father = nodes.Items[some];
                if (father.Sons[0] == 0) break;
                const Word son = father.Sons[father.Sons[0]];
                RemoveFromList(father.SonList(), father.Sons[0]);
                if (Word p = FindInList(nodes.Items[son].Fathers, some))
                    RemoveFromList(nodes.Items[son].FatherList(), p);
                break;
            }
            default: nodes.Items[some].Note = Token("note"); break;
        }
    }
    Changed();
}

void WindowModel::FinishSave() {
    if (!saveLeftRunning_) return;
    saveLeftRunning_ = false;
    log_.Trace("    -> the save left running finishes");
    host_.RunWorker();
    host_.RunUi();
}

void WindowModel::Wait(int ms, bool slowSave) {
    FinishSave();
    const std::int64_t until = log_.nowMs + ms;
    SaveScheduler& saver = keeper_->Saver();
    while (true) {
        SyncClock();
        const std::optional<SaveClock::time_point> wake = host_.wake;
        const std::int64_t wakeMs =
            wake ? duration_cast<milliseconds>(wake->time_since_epoch()).count() : 0;
        if (!wake || wakeMs > until) break;
        log_.nowMs = std::max(log_.nowMs, wakeMs);
        SyncClock();
        host_.wake.reset();
        const bool was = saver.Saving();
        saver.Tick(state_.Nodes());
        if (was || !saver.Saving()) continue;
        log_.Trace("    -> %.3f s: a prompt save starts", log_.nowMs / 1000.0);
        if (slowSave) {
            saveLeftRunning_ = true;
            return;
        }
        host_.RunWorker();
        host_.RunUi();
    }
    if (!slowSave) log_.nowMs = until;
    SyncClock();
}

void WindowModel::Sync(const Step& step, int map, bool duringSave) {
    if (disks_.Faulty(Disk::Maps)) {
        log_.Trace("    -> the sync client waits for the disk");
        return;
    }
    const std::string& path = world_.mapPath[map];
    const std::string mark = std::string(1, Letter(map)) + ":sync " + std::to_string(log_.syncs);
    const SyncWrite done = WriteSyncVersion(path, SyncMethod(step.a), mark);
    if (!done.ok) {
        log_.Trace("    -> the sync client could not write: %s", done.error.c_str());
        return;
    }
    if (log_.syncs < kMaxSyncs) log_.sync[log_.syncs++] = {log_.seq++, map, log_.nowMs, done.hash, done.replaced, duringSave};
    log_.Trace("    -> the sync client wrote \"%s\" to %s", mark.c_str(), NameOf(path).c_str());
}

void WindowModel::ArmSyncDuringSave(const Step& step) {
    const int map = map_ < 0 ? 0 : map_;
    ArmSaveMoment({world_.mapsFolder, false, [this, step, map] {
                       log_.Trace("    -> (our temporary file is being synced)");
                       Sync(step, map, true);
                   }});
}

bool WindowModel::LeaveUnsaved() {
    try {
        RecoveryStore recovery(world_.RecoveryFolder());
        const std::string copy =
            recovery.Write(state_.Nodes(), {NameOf(path_), AbsoluteMapPath(path_), false});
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
    enum class Way { Checked, Overwrite, Beside } way = Way::Checked;
    for (int tries = 0;; ++tries) {
        const std::string bytes = SerializeMap(state_.Nodes(), path_);
        try {
            switch (way) {
                case Way::Checked: CheckedSave(bytes, known_, &backups_); break;
                case Way::Overwrite: OverwriteSave(bytes, known_, &backups_); break;
                case Way::Beside:
                    Told("both kept; the window's map saved as",
                         SaveBeside(bytes, path_, std::time_t(log_.nowMs / 1000)));
                    return true;
            }
            log_.Trace("    -> saved to %s", NameOf(path_).c_str());
            try {
                const std::string abs = AbsoluteMapPath(path_);
                if (recovery_.Has(abs)) recovery_.Remove(abs);
            } catch (const std::exception&) {
            }
            return true;
        } catch (const FileChangedError&) {
            const int choice = answer % 4;
            static const char* const kChoices[] = {"keep both", "load the other version",
                                                   "overwrite", "cancel"};
            log_.Trace("    -> asked: the file was changed elsewhere; answer: %s", kChoices[choice]);
            if (choice == 0) way = Way::Beside;
            if (choice == 2) way = Way::Overwrite;
            if (choice == 1) {
                try {
                    backups_.Keep(known_.path, bytes, std::time_t(log_.nowMs / 1000));
                    EndBranch(BranchEnd::Left);
                    Load(map_, path_);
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
            if (choice == 1) return LeaveUnsaved();
            if (choice == 2 || tries >= 2) return false;
        }
    }
}

void WindowModel::Switch(int map, int answer) {
    FinishSave();
    keeper_->KeepNothing();
    if (map_ >= 0 && !LeaveMap(answer)) {
        Keep();
        Changed();
        return;
    }
    EndBranch(BranchEnd::Left);
    const int before = map_;
    try {
        Load(map, world_.mapPath[map]);
    } catch (const std::exception& e) {
        log_.Trace("    -> cannot open it: %s", e.what());
        if (before >= 0) NewBranch(before, lastHash_);  // the open map stays
    }
    Keep();
    Changed();
}

void WindowModel::EndSession(SessionEnd end) {
    log_.sessionEnd[session_] = end;
    log_.sessionEndMs[session_] = log_.nowMs;
    if (end == SessionEnd::Kill) {
        log_.Trace("    -> killed at %.3f s", log_.nowMs / 1000.0);
        ::raise(SIGKILL);
    }
    if (end != SessionEnd::Term && end != SessionEnd::Hup) return;
    // The window's end of session: the map is kept where it belongs.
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

void WindowModel::Fault(const Step& step, bool on) {
    const Disk disk = Disk(step.a);
    if (on ? !disks_.FaultOn(disk, FaultKind(step.b)) : !disks_.Faulty(disk)) return;
    if (!on) disks_.FaultOff(disk);
    if (log_.faults < kMaxFaults)
        log_.fault[log_.faults++] = {disk, FaultKind(step.b), on, log_.nowMs};
    log_.Trace("    -> done%s", log_.mounted ? "" : " (by failing writes: no mounts here)");
}

bool WindowModel::Run(const Step& step) {
    switch (step.act) {
        case Act::Edit: Edit(step); break;
        case Act::Undo:
            if (UndoEdit(state_, ui_)) Changed();
            break;
        case Act::Redo:
            if (RedoEdit(state_, ui_)) Changed();
            break;
        case Act::Look:
            if (map_ >= 0 && state_.Nodes().Count > 0) {
                ShowInCentre(state_, 1 + step.a % state_.Nodes().Count, ui_);
                Changed();
            }
            break;
        case Act::Wait: Wait(step.a, false); break;
        case Act::WaitSlowSave: Wait(4000, true); break;
        case Act::Sync: Sync(step, step.b % 4 == 0 || map_ < 0 ? (map_ < 0 ? 0 : 1 - map_) : map_); break;
        case Act::SyncDuringSave: ArmSyncDuringSave(step); break;
        case Act::Switch: Switch(step.a, step.b); break;
        case Act::DialogOpen:
            if (map_ >= 0 && state_.Nodes().Count > 0)
                dialog_ = {true, 1 + step.a % state_.Nodes().Count, Token("from the dialog")};
            break;
        case Act::DialogOk:
            if (dialog_.open) {
                dialog_.open = false;
                {
                    EditScope scope(state_, "attributes");
                    if (dialog_.node <= state_.Nodes().Count)
                        state_.Nodes().Items[dialog_.node].Name = dialog_.name;
                }
                Changed();
            }
            break;
        case Act::DialogCancel: dialog_.open = false; break;
        case Act::FaultOn: Fault(step, true); break;
        case Act::FaultOff: Fault(step, false); break;
        case Act::Close:
            FinishSave();
            keeper_->KeepNothing();
            if (map_ < 0 || LeaveMap(step.b)) {
                EndBranch(BranchEnd::Left);
                EndSession(SessionEnd::Closed);
                return false;
            }
            log_.Trace("    -> the window stays open; the session ends with it (SIGTERM)");
            EndSession(SessionEnd::Term);
            return false;
        case Act::Term: EndSession(SessionEnd::Term); return false;
        case Act::Hup: EndSession(SessionEnd::Hup); return false;
        case Act::Kill: EndSession(SessionEnd::Kill); return false;
        case Act::KillDuringSave: {
            ArmSaveMoment({world_.mapsFolder, step.b % 2 == 1, [this, step] {
                               log_.Trace("    -> (%s)", step.b % 2 ? "our file was just renamed into place"
                                                                    : "our temporary file is being synced");
                               EndSession(SessionEnd::Kill);
                           }});
            if (!keeper_->Saver().Dirty()) Edit({Act::Edit, 1, step.a, 0});
            Wait(3000, false);
            DisarmSaveMoment();
            log_.Trace("    -> no save came");
            EndSession(SessionEnd::Kill);
            return false;
        }
    }
    return true;
}

}  // namespace zelvane::torture
