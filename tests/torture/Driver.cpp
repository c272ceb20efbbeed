/*
 * Plays a torture script against whichever program a subclass models, on a fake clock kept in the
 * shared log. Run dispatches each step: edits, undo, redo, looks and the dialog's OK change the
 * map through State() and end in Changed, which logs the map's new hash as an op of the current
 * branch, syncs the host clock and then calls MarkChanged. Loaded opens a branch for each map that
 * becomes the held one, and EndBranch closes it. Every record takes the next log_.seq, so the
 * checker can order ops, branches, syncs, overwrites and session ends. Steps that switch, create,
 * run the tool or close first call FinishSave to complete a save that a slow wait left running.
 */
#include "torture/Driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <optional>

#include "store/LinkList.h"
#include "store/Links.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "torture/Hooks.h"
#include "torture/SyncClient.h"
#include "view/LinkEdits.h"
#include "view/Navigation.h"
#include "view/Undo.h"

namespace zelvane::torture {

using namespace std::chrono;

Driver::Driver(const World& world, Log& log, Disks& disks, int session)
    : world_(world), log_(log), disks_(disks), session_(session) {
    // Each session sets the host clock from the shared log, and has the fsync hook wait one
    // file-clock tick after each sync under the recovery folder, so a recovery copy written after
    // a save gets a later file time.
    SyncClock();
    disks_.Reapply();
    TickAfterSyncsUnder(world.RecoveryFolder());
}

// With no '/', npos + 1 wraps to 0 and the whole path is returned; "maps/Bx.zelv" gives "Bx.zelv".
std::string Driver::NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int Driver::MapOfPath(const std::string& path) {
    const std::string name = NameOf(path);
    // A name starting with 'B' is map 1, 'C' map 2, and anything else, an empty name included, map
    // 0.
    return name.empty() ? 0 : name[0] == 'B' ? 1 : name[0] == 'C' ? 2 : 0;
}

void Driver::SyncClock() { host_.now = SaveClock::time_point(milliseconds(log_.nowMs)); }

void Driver::Told(const std::string& what, const std::string& path) {
    log_.Trace("    -> %s: %s", what.c_str(), NameOf(path).c_str());
}

void Driver::NoteFile(const std::string& path) {
    std::snprintf(log_.currentPath, sizeof log_.currentPath, "%s", path.c_str());
}

std::string Driver::Token(const char* what) {
    // The counter is bumped before use, so a session's first token is numbered 1: session 2's
    // third edit, a rename, reads "<map letter>:s2.3 renamed".
    return std::string(1, Letter(map_)) + ":s" + std::to_string(session_) + "." +
           std::to_string(++edits_) + " " + what;
}

void Driver::Loaded(int map, const std::string& how) {
    map_ = map;
    NoteFile(Path());
    log_.currentMap = map;
    // The hash of the map as loaded becomes both the branch's base and lastHash_, so LogOp records
    // nothing until the nodes really differ from it.
    const std::uint64_t base = ContentHash(SerializeMap(State().Nodes(), Path()));
    if (log_.branches < kMaxBranches) {
        // firstOp and endOp both start at log_.ops, an empty range that LogOp widens; once
        // kMaxBranches branches exist no branch is recorded.
        log_.branch[log_.branches] = {log_.seq++, session_, map, base, log_.ops, log_.ops, BranchEnd::Open, 0, 0};
        branch_ = log_.branches++;
    }
    lastHash_ = base;
    log_.Trace("    -> %s %s (%d nodes)", how.c_str(), NameOf(Path()).c_str(), int(State().Nodes().Count));
}

void Driver::EndBranch(BranchEnd end) {
    // Without an open branch this does nothing; clearing branch_ stops LogOp from adding ops to a
    // branch that has ended.
    if (branch_ < 0) return;
    log_.branch[branch_].end = end;
    log_.branch[branch_].endMs = log_.nowMs;
    log_.branch[branch_].endSeq = log_.seq++;
    branch_ = -1;
}

void Driver::KeptAsRecovery() {
    // Records the hash of the map as the window holds it, not of the bytes on disk; past
    // kMaxOffers records are dropped.
    if (log_.recoveryWrites < kMaxOffers)
        log_.recoveryWrite[log_.recoveryWrites++] = ContentHash(SerializeMap(State().Nodes(), Path()));
}

void Driver::Overwriting() {
    if (log_.overwrites >= kMaxOffers) return;
    log_.overwriteSeq[log_.overwrites] = log_.seq++;
    log_.overwriteMap[log_.overwrites] = map_;
    ++log_.overwrites;
}

void Driver::LogOp() {
    if (branch_ < 0 || log_.ops >= kMaxOps) return;
    const std::uint64_t hash = ContentHash(SerializeMap(State().Nodes(), Path()));
    // A step that leaves the serialized nodes as they were, as a look or an undone edit may, adds
    // no op.
    if (hash == lastHash_) return;
    lastHash_ = hash;
    log_.op[log_.ops] = {log_.seq++, branch_, log_.nowMs, hash, IsNewMap()};
    // Each op extends its branch's range to include itself.
    log_.branch[branch_].endOp = log_.ops + 1;
    ++log_.ops;
    log_.Trace("    -> map changed (op %d)", log_.ops - 1);
}

void Driver::Changed() {
    // The op is logged before MarkChanged, so the hash is of the edit itself, before the window's
    // reaction to it.
    LogOp();
    SyncClock();
    MarkChanged();
}

void Driver::Edit(const Step& step) {
    if (!HasMap()) return;
    TNodes& nodes = State().Nodes();
    // The count is floored at 1 so the modulo never divides by zero; with 5 nodes and b = 7,
    // `some` is 1 + 7 % 5 = 3, always in 1..count.
    const Word count = std::max<Word>(nodes.Count, 1);
    const Word some = Word(1 + step.b % count), other = Word(1 + step.c % count);
    testing::RecordingNotifier quiet;
    {
        EditScope scope(State(), "edit");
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
                // Sons[0] holds the number of sons; a node without sons is left alone.
                if (father.Sons[0] == 0) break;
                // The last son is cut from the father, and the father from that son's list of
                // fathers when it is there.
                const Word son = father.Sons[father.Sons[0]];
                RemoveFromList(father.SonList(), father.Sons[0]);
                if (Word p = FindInList(nodes.Items[son].Fathers, some))
                    RemoveFromList(nodes.Items[son].FatherList(), p);
                break;
            }
            default: nodes.Items[some].Note = Token("note"); break;
        }
    }
    // The scope closes before Changed, so the edit is complete when its hash is logged.
    Changed();
}

void Driver::FinishSave() {
    if (!saveLeftRunning_) return;
    // Cleared first so that running the worker and the UI cannot re-enter this completion.
    saveLeftRunning_ = false;
    log_.Trace("    -> the save left running finishes");
    host_.RunWorker();
    host_.RunUi();
}

// The fake clock runs to each wake-up the keeper asked for; a save that
// starts runs at once (or, with `slowSave`, is left running: time stops there).
void Driver::Wait(int ms, bool slowSave) {
    FinishSave();
    const std::int64_t until = log_.nowMs + ms;
    while (true) {
        SyncClock();
        const std::optional<SaveClock::time_point> wake = host_.wake;
        const std::int64_t wakeMs = wake ? duration_cast<milliseconds>(wake->time_since_epoch()).count() : 0;
        // Stops at the first wake-up later than `until`, or when the host asked for none.
        if (!wake || wakeMs > until) break;
        // The clock never moves back, even for a wake-up already due.
        log_.nowMs = std::max(log_.nowMs, wakeMs);
        SyncClock();
        // Cleared before Tick so that any wake-up Tick asks for is the next one seen.
        host_.wake.reset();
        const bool was = Saving();
        Tick();
        // Only a save that this tick started is run or left running; ticks with a save already
        // running, or none, just go on.
        if (was || !Saving()) continue;
        log_.Trace("    -> %.3f s: a prompt save starts", log_.nowMs / 1000.0);
        if (slowSave) {
            saveLeftRunning_ = true;
            return;
        }
        host_.RunWorker();
        host_.RunUi();
    }
    // A slow wait that ends without a save leaves the clock at the last wake-up instead of
    // `until`.
    if (!slowSave) log_.nowMs = until;
    SyncClock();
}

void Driver::Sync(const Step& step, int map, bool duringSave) {
    // While the maps disk is faulty the sync client writes nothing and no record is made.
    if (disks_.Faulty(Disk::Maps)) {
        log_.Trace("    -> the sync client waits for the disk");
        return;
    }
    const std::string& path = world_.mapPath[map];
    // The mark's number is the count of sync records so far, shared with the map tool's marks.
    const std::string mark = std::string(1, Letter(map)) + ":sync " + std::to_string(log_.syncs);
    const SyncWrite done = WriteSyncVersion(path, SyncMethod(step.a), mark);
    if (!done.ok) {
        log_.Trace("    -> the sync client could not write: %s", done.error.c_str());
        return;
    }
    if (log_.syncs < kMaxSyncs)
        log_.sync[log_.syncs++] = {log_.seq++, map, log_.nowMs, done.hash, done.replaced, duringSave};
    log_.Trace("    -> the sync client wrote \"%s\" to %s", mark.c_str(), NameOf(path).c_str());
}

int Driver::SyncedMap(int pick) const {
    if (!HasMap()) return 0;
    // When pick % 4 is 0 the file of the other of maps 0 and 1 is written: holding 0 gives 1,
    // holding 1 or 2 gives 0. Otherwise the held map's own file is.
    return pick % 4 == 0 ? (map_ == 0 ? 1 : 0) : map_;  // C, not saved yet, gets a file of theirs
}

// The map tool, as another process, imports an outline under the root of a
// map through its own checked save: a version of another program.
void Driver::RunMapTool(const Step& step) {
    // Step a of 0 targets the held map, anything else the other of maps 0 and 1; with no map held,
    // map 0.
    const int map = !HasMap() ? 0 : step.a == 0 ? map_ : (map_ == 0 ? 1 : 0);
    const std::string& path = world_.mapPath[map];
    if (::access(path.c_str(), F_OK) != 0) {
        log_.Trace("    -> %s has no file", NameOf(path).c_str());
        return;
    }
    const std::string mark = std::string(1, Letter(map)) + ":tool " + std::to_string(log_.syncs);
    const std::string source = (std::filesystem::temp_directory_path() /
                                ("zelvane-torture-" + std::to_string(::getpid()) + ".opml")).string();
    testing::WriteBytes(source, "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>t</title></head><body>"
                                "<outline text=\"" + mark + "\"/></body></opml>");
    // Read before the tool runs so that the record can say what its save replaced.
    const std::string before = testing::ReadBytes(path);
    const std::string data = world_.homeFolder + "/data";
    const pid_t tool = ::fork();
    // The child sends its output to /dev/null and keeps its data under the world's home folder;
    // 127 is its exit status when exec fails.
    if (tool == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::execl(ZELVANE_MAP_TOOL, "zelvane-map", "import", source.c_str(), "--format", "opml", "--into",
                path.c_str(), "--under", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(tool, &status, 0);
    ::unlink(source.c_str());
    // A tool that fails or dies by a signal (logged as exit -1) leaves no record.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log_.Trace("    -> the map tool wrote nothing (exit %d)", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return;
    }
    const std::string after = testing::ReadBytes(path);
    if (log_.syncs < kMaxSyncs)
        log_.sync[log_.syncs++] = {log_.seq++, map, log_.nowMs, ContentHash(after), ContentHash(before), false};
    log_.Trace("    -> the map tool imported \"%s\" into %s", mark.c_str(), NameOf(path).c_str());
}

void Driver::ArmSyncDuringSave(const Step& step) {
    // The map is captured now, so the sync later writes to the map held when armed, even after a
    // switch.
    const int map = HasMap() ? map_ : 0;
    ArmSaveMoment({world_.mapsFolder, false, [this, step, map] {
                       log_.Trace("    -> (our temporary file is being synced)");
                       Sync(step, map, true);
                   }});
}

void Driver::EndSession(SessionEnd end) {
    // Written to the shared log before any signal: after SIGKILL the checker has only this record.
    log_.sessionEnd[session_] = end;
    log_.sessionEndMs[session_] = log_.nowMs;
    log_.sessionEndSeq[session_] = log_.seq++;
    if (end == SessionEnd::Kill) {
        log_.Trace("    -> killed at %.3f s", log_.nowMs / 1000.0);
        ::raise(SIGKILL);
    }
    if (end == SessionEnd::Term || end == SessionEnd::Hup) {
        // Term and Hup first complete a save left running, then save as the signal handler would;
        // Closed does neither.
        FinishSave();  // the worker's save ends before the window's thread saves
        SyncClock();
        SaveQuietly();
    }
}

void Driver::Fault(const Step& step, bool on) {
    const Disk disk = Disk(step.a);
    // Nothing is recorded when the fault cannot be set, or when clearing a disk that has none.
    if (on ? !disks_.FaultOn(disk, FaultKind(step.b)) : !disks_.Faulty(disk)) return;
    if (!on) disks_.FaultOff(disk);
    if (log_.faults < kMaxFaults) log_.fault[log_.faults++] = {session_, disk, FaultKind(step.b), on, log_.nowMs};
    log_.Trace("    -> done%s", log_.mounted ? "" : " (by failing writes: no mounts here)");
}

bool Driver::Run(const Step& step) {
    switch (step.act) {
        case Act::Edit: Edit(step); break;
        case Act::Undo:
            // Changed runs only when there was something to undo or redo.
            if (HasMap() && UndoEdit(State(), ui_)) Changed();
            break;
        case Act::Redo:
            if (HasMap() && RedoEdit(State(), ui_)) Changed();
            break;
        case Act::Look:
            if (HasMap() && State().Nodes().Count > 0) {
                ShowInCentre(State(), 1 + step.a % State().Nodes().Count, ui_);
                Changed();
            }
            break;
        case Act::Wait: Wait(step.a, false); break;
        case Act::WaitSlowSave: Wait(4000, true); break;
        case Act::Sync: Sync(step, SyncedMap(step.b)); break;
        case Act::SyncDuringSave: ArmSyncDuringSave(step); break;
        case Act::Switch:
            FinishSave();
            SyncClock();
            Switch(step.a, step.b);
            // The switch may change the map as it loads, so LogOp runs without MarkChanged.
            LogOp();
            break;
        case Act::DialogOpen:
            if (HasMap() && State().Nodes().Count > 0)
                dialog_ = {true, MapIdentity(), 1 + step.a % State().Nodes().Count, Token("from the dialog")};
            break;
        case Act::DialogOk:
            if (!dialog_.open) break;
            dialog_.open = false;
            // OK is dropped when the map the dialog was opened on is no longer held.
            if (!HasMap() || !DialogReaches(dialog_.mapId)) {
                log_.Trace("    -> the dialog's map is no longer open: nothing applied");
                break;
            }
            {
                EditScope scope(State(), "attributes");
                // A node past the current count, after edits removed nodes, is left unrenamed.
                if (dialog_.node <= State().Nodes().Count) State().Nodes().Items[dialog_.node].Name = dialog_.name;
            }
            Changed();
            break;
        case Act::DialogCancel: dialog_.open = false; break;
        case Act::New:
            FinishSave();
            SyncClock();
            New(step.b);
            LogOp();
            break;
        case Act::MapTool:
            FinishSave();
            RunMapTool(step);
            break;
        case Act::FaultOn: Fault(step, true); break;
        case Act::FaultOff: Fault(step, false); break;
        case Act::Close:
            FinishSave();
            SyncClock();
            // Holding no map, or a Leave that lets the window close, ends the branch as Left; a
            // window that stays keeps its branch Open and ends with Term.
            if (!HasMap() || Leave(step.b)) {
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
            // An odd b kills just after the rename into place, an even one while our temporary
            // file is synced.
            const bool after = step.b % 2 == 1;
            ArmSaveMoment({world_.mapsFolder, after, [this, after] {
                               log_.Trace("    -> (%s)", after ? "our file was just renamed into place"
                                                            : "our temporary file is being synced");
                               EndSession(SessionEnd::Kill);
                           }});
            // A clean map is edited first so that the wait has a save to start.
            if (!Dirty()) Edit({Act::Edit, 1, step.a, 0});
            Wait(3000, false);
            // When no armed moment came within 3 s, the hook is cleared and the session is killed
            // anyway.
            DisarmSaveMoment();
            log_.Trace("    -> no save came");
            EndSession(SessionEnd::Kill);
            return false;
        }
    }
    return true;
}

}  // namespace zelvane::torture
