// Another version of the open map arriving while it is open: the map file
// replaced by a sync engine, or a conflict file left beside it. Driven
// without a window.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "codec/Gb18030.h"
#include "document/MapDocument.h"
#include "merge/ConflictNames.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "support/FakeSaveHost.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "view/Undo.h"

namespace zelvane {
namespace {

using namespace std::chrono_literals;
using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Reads map bytes into a fresh empty map apart from any document, so tests can check what a file
// holds node by node.
std::unique_ptr<TNodes> Parse(const std::string& bytes) {
    auto map = MakeEmptyMap();
    ParseMap(bytes, "test", *map, nullptr);
    return map;
}

// Every test starts with a.zelv holding four nodes linked 1→2, 1→3 and 3→4. `first` keeps those
// bytes as the version both sides fork from.
class MapDocumentMergeTest : public ::testing::Test {
protected:
    MapDocumentMergeTest() {
        SaveMap(*MakeMap(4, {{1, 2}, {1, 3}, {3, 4}}), a);
        first = ReadBytes(a);
    }
    // The rename goes through EditScope so it is one undo step. Changed() then lets the document
    // schedule its prompt save.
    void Edit(Word node, const std::string& name) {
        EditScope undoable(doc.State(), "编辑属性");
        doc.State().Nodes().Items[node].Name = name;
        undoable.Commit();
        doc.Changed();
    }
    // The fake clock moves 3 s on so Tick finds the save due. The queued worker job writes the
    // file, and the UI job run after it delivers the result, so this order is needed.
    void LetPromptSavingRun() {
        host.now += 3s;
        doc.Tick();
        host.RunWorker();
        host.RunUi();
    }
    // Another machine's version: `from` with one node renamed, written as a
    // sync engine does (a new file renamed over the old one).
    std::string OtherMachine(const std::string& from, Word node, const std::string& name,
                             const std::string& to = {}) {
        // The copy is always made from `from`, not from the document's state. It is serialised
        // with a's path even when written under another name.
        auto map = Parse(from);
        map->Items[node].Name = name;
        const std::string bytes = SerializeMap(*map, a);
        // An empty `to` means the map file itself; otherwise the version goes to that path, such
        // as a conflict file beside the map.
        const std::string target = to.empty() ? a : to;
        // Writing to ".part" and renaming it over the target replaces the file in one step, so the
        // document never sees it half written.
        WriteBytes(target + ".part", bytes);
        fs::rename(target + ".part", target);
        return bytes;
    }
    const std::string& Name(Word node) { return doc.State().Nodes().Items[node].Name; }
    // True only when some backup holds exactly these bytes.
    bool InBackups(const std::string& bytes) {
        for (const Backup& kept : doc.BackupList())
            if (ReadBytes(kept.path) == bytes) return true;
        return false;
    }
    // "(none)" stands for a missing base, so the check fails if no base was stored.
    std::string Base() { return doc.Bases().Find(a).value_or("(none)"); }

    // Members are built in declaration order: dir before the paths made from it, and host before
    // doc, which is given host.
    TempDir dir;
    const std::string a = dir.File("a.zelv");
    std::string first;
    testing::FakeSaveHost host;
    MapDocument doc{host, {dir.File("state/recovery"), dir.File("backups")}};
};

TEST_F(MapDocumentMergeTest, TheBaseFollowsEveryReadAndWrite) {
    doc.Open(a);
    EXPECT_EQ(Base(), first);
    // The document's folders are state/recovery and state/backups, so the bases are kept in the
    // same state folder.
    EXPECT_TRUE(fs::exists(dir.File("state/bases")));  // beside the recovery copies
    Edit(2, "prompt");
    LetPromptSavingRun();
    EXPECT_EQ(Base(), ReadBytes(a));
    Edit(2, "left");
    doc.Save();
    EXPECT_EQ(Base(), ReadBytes(a));
    EXPECT_NE(Base().find("left"), std::string::npos);
}

// Our edit is to node 2 and theirs to node 4, both starting from `first`. The merge has no
// conflict, and the cursor on node 3 survives it.
TEST_F(MapDocumentMergeTest, ChangesOfBothSidesAreMergedSavedAndOneUndoStep) {
    doc.Open(a);
    doc.State().grid.CurNode() = 3;
    Edit(2, "ours");  // not saved yet
    const std::string theirs = OtherMachine(first, 4, "theirs");

    std::optional<Arrival> arrival = doc.LookAtDisk();
    ASSERT_TRUE(arrival);
    EXPECT_FALSE(arrival->noLocalEdits);
    const ArrivalOutcome outcome = doc.Take(*arrival);
    ASSERT_EQ(outcome.result, ArrivalResult::Merged) << outcome.reason;
    // The count is of their changes only: one rename.
    EXPECT_EQ(outcome.changes, 1);
    EXPECT_TRUE(outcome.conflicts.empty());
    EXPECT_EQ(Name(2), "ours");
    EXPECT_EQ(Name(4), "theirs");
    EXPECT_EQ(doc.State().grid.CurNode(), 3);
    // Saved through the checked write; the base is what was written.
    EXPECT_EQ(ReadBytes(a), SerializeMap(doc.State().Nodes(), a));
    EXPECT_EQ(Base(), ReadBytes(a));
    EXPECT_TRUE(InBackups(theirs));
    // The written file now equals the base, so there is no new arrival.
    EXPECT_FALSE(doc.LookAtDisk());  // nothing new any more

    // The merge is one step: undone, the window's map is as it was.
    ASSERT_TRUE(doc.State().undo.CanUndo());
    EXPECT_EQ(doc.State().undo.UndoLabel(), "合并其他位置的更改");
    // Undo takes back only the merge step, so node 4 returns to its built name, while "ours" stays
    // because it was an earlier step.
    NullViewUi ui;
    UndoEdit(doc.State(), ui);
    EXPECT_EQ(Name(4), "N4");
    EXPECT_EQ(Name(2), "ours");
}

// With no local edit, the arrival replaces the map without writing anything.
TEST_F(MapDocumentMergeTest, WithoutAnEditHereTheOtherVersionIsSimplyLoaded) {
    doc.Open(a);
    doc.State().grid.CurNode() = 4;
    const std::string theirs = OtherMachine(first, 3, "theirs");
    std::optional<Arrival> arrival = doc.LookAtDisk();
    ASSERT_TRUE(arrival);
    EXPECT_TRUE(arrival->noLocalEdits);
    const ArrivalOutcome outcome = doc.Take(*arrival);
    EXPECT_EQ(outcome.result, ArrivalResult::Reloaded);
    EXPECT_EQ(outcome.changes, 1);  // still told
    EXPECT_EQ(Name(3), "theirs");
    EXPECT_EQ(doc.State().grid.CurNode(), 4);
    EXPECT_EQ(ReadBytes(a), theirs);  // nothing written
    EXPECT_EQ(Base(), theirs);
    // The reload leaves nothing dirty, so a later prompt save does not rewrite their file.
    LetPromptSavingRun();
    EXPECT_EQ(ReadBytes(a), theirs);
}

TEST_F(MapDocumentMergeTest, AConflictKeepsThisMachinesValueUnlessTheirsIsChosen) {
    // The same fixture runs twice, so the map file is reset and reopened in each pass.
    for (const bool chooseTheirs : {false, true}) {
        SCOPED_TRACE(chooseTheirs);
        SaveMap(*MakeMap(4, {{1, 2}, {1, 3}, {3, 4}}), a);
        doc.Open(a);
        Edit(2, "ours");
        const std::string theirs = OtherMachine(first, 2, "theirs");
        std::optional<Arrival> arrival = doc.LookAtDisk();
        ASSERT_TRUE(arrival);
        // Both sides renamed node 2, which gives exactly one conflict.
        ASSERT_EQ(arrival->preview.result.conflicts.size(), 1u);
        const Conflict& conflict = arrival->preview.result.conflicts[0];
        EXPECT_EQ(conflict.ours, "ours");
        EXPECT_EQ(conflict.theirs, "theirs");
        // Our version is serialised before Take, so the loser can be looked for in the backups
        // afterwards.
        const std::string ours = SerializeMap(doc.State().Nodes(), a);
        MergeOptions options;
        // Putting a conflict's key in takeTheirs picks their value; an empty set keeps ours.
        if (chooseTheirs) options.takeTheirs.insert(conflict.key);
        const ArrivalOutcome outcome = doc.Take(*arrival, options);
        ASSERT_EQ(outcome.result, ArrivalResult::Merged);
        ASSERT_EQ(outcome.conflicts.size(), 1u);
        EXPECT_EQ(Name(2), chooseTheirs ? "theirs" : "ours");
        EXPECT_EQ(Parse(ReadBytes(a))->Items[2].Name, Name(2));
        // The version that lost is in the backups.
        EXPECT_TRUE(InBackups(chooseTheirs ? ours : theirs));
    }
}

// Where a merge means nothing, the window's map goes beside the file as before.
TEST_F(MapDocumentMergeTest, NotAMapOrAnotherMapKeepsBothFiles) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every name differs from the fixture's map, so no node matches and there is nothing to merge.
    auto other = MakeMap(3);
    for (int i = 1; i <= 3; ++i) other->Items[i].Name = "other " + std::to_string(i);
    const Case cases[] = {{"not a map", "just some text, no map at all"},
                          {"another map", SerializeMap(*other, a)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveMap(*MakeMap(4, {{1, 2}, {1, 3}, {3, 4}}), a);
        doc.Open(a);
        Edit(2, "ours");
        // The file is replaced by rename, as a sync engine would do.
        WriteBytes(a + ".part", c.bytes);
        fs::rename(a + ".part", a);
        std::optional<Arrival> arrival = doc.LookAtDisk();
        ASSERT_TRUE(arrival);
        if (arrival->unsettled) {
            // Perhaps still being written: looked at again, not set beside yet.
            EXPECT_EQ(doc.Take(*arrival).result, ArrivalResult::LeftAlone);
            EXPECT_EQ(doc.FileName(), a);
        }
        // Called with the third argument true, Take sets our version beside the file even for an
        // arrival first judged unsettled.
        const ArrivalOutcome outcome = doc.Take(*arrival, {}, true);
        ASSERT_EQ(outcome.result, ArrivalResult::KeptBeside);
        EXPECT_EQ(ReadBytes(a), c.bytes);
        EXPECT_EQ(Parse(ReadBytes(outcome.besidePath))->Items[2].Name, "ours");
        EXPECT_NE(outcome.besidePath.find("(冲突 "), std::string::npos);
        // The document now follows the beside file; its name is kept in GB18030, the encoding of
        // map bytes.
        EXPECT_EQ(doc.FileName(), Utf8ToGb18030(outcome.besidePath));
        // Removed so the next pass finds only its own beside file.
        fs::remove(outcome.besidePath);
    }
}

TEST_F(MapDocumentMergeTest, AFileStillBeingWrittenIsWaitedFor) {
    doc.Open(a);
    Edit(2, "ours");
    auto map = Parse(first);
    map->Items[4].Name = "theirs";
    const std::string whole = SerializeMap(*map, a);
    // Half the bytes written in place, without a rename, stand for a file caught mid-write.
    WriteBytes(a, whole.substr(0, whole.size() / 2));
    std::optional<Arrival> half = doc.LookAtDisk();
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->unsettled);
    EXPECT_EQ(doc.Take(*half).result, ArrivalResult::LeftAlone);
    EXPECT_EQ(ReadBytes(a), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Name(4), "N4");

    // The same file completed: now settled, and merged like any arrival.
    WriteBytes(a, whole);
    std::optional<Arrival> done = doc.LookAtDisk();
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->unsettled);
    EXPECT_EQ(doc.Take(*done).result, ArrivalResult::Merged);
    EXPECT_EQ(Name(4), "theirs");
    EXPECT_EQ(Name(2), "ours");
}

// Node 2 was saved, the other machine's version starts from that save and renames node 4, and node
// 3 is edited only here.
TEST_F(MapDocumentMergeTest, APromptSaveThatFindsTheFileChangedMergesInstead) {
    doc.Open(a);
    Edit(2, "saved");
    LetPromptSavingRun();
    const std::string saved = ReadBytes(a);
    const std::string theirs = OtherMachine(saved, 4, "theirs");
    Edit(3, "unsaved");

    // With a window: it is told, and nothing is written meanwhile.
    int told = 0;
    // With a listener set, a prompt save that finds the file changed only reports it once and
    // writes nothing.
    doc.onDiskChanged = [&] { ++told; };
    LetPromptSavingRun();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ReadBytes(a), theirs);

    // Without one: merged at once, this machine's values winning, told later.
    doc.onDiskChanged = nullptr;
    Edit(3, "unsaved 2");
    // With no listener, the save merges at once and queues its outcome.
    LetPromptSavingRun();
    auto onDisk = Parse(ReadBytes(a));
    EXPECT_EQ(onDisk->Items[2].Name, "saved");
    EXPECT_EQ(onDisk->Items[3].Name, "unsaved 2");
    EXPECT_EQ(onDisk->Items[4].Name, "theirs");
    const std::vector<ArrivalOutcome> untold = doc.TakeUntold();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].result, ArrivalResult::Merged);
    EXPECT_EQ(untold[0].changes, 1);
    // TakeUntold hands each outcome over once and then empties the queue.
    EXPECT_TRUE(doc.TakeUntold().empty());
}

TEST_F(MapDocumentMergeTest, TheEndOfASessionMergesWithThisMachineWinning) {
    doc.Open(a);
    Edit(2, "ours");
    const std::string theirs = OtherMachine(first, 2, "theirs");
    auto changed = Parse(theirs);
    changed->Items[4].Name = "theirs too";
    // Node 2 conflicts with our edit and node 4 is changed only on their side. The file is written
    // in place over the renamed one.
    WriteBytes(a, SerializeMap(*changed, a));

    // The quiet end of a session merges with our values winning conflicts, keeps their version in
    // the backups and queues the outcome.
    const QuietSaveResult end = doc.SaveQuietly();
    EXPECT_EQ(end.where, QuietSaveResult::Where::File) << end.error;
    auto onDisk = Parse(ReadBytes(a));
    EXPECT_EQ(onDisk->Items[2].Name, "ours");
    EXPECT_EQ(onDisk->Items[4].Name, "theirs too");
    EXPECT_TRUE(InBackups(SerializeMap(*changed, a)));
    const std::vector<ArrivalOutcome> untold = doc.TakeUntold();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].conflicts.size(), 1u);
}

TEST_F(MapDocumentMergeTest, ConflictFilesOfEachEngineAreMergedAndMovedToTheBackups) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0.
    when.tm_year = 126, when.tm_mon = 11, when.tm_mday = 16, when.tm_hour = 9, when.tm_min = 5;
    const ConflictSource sources[] = {ConflictSource::Syncthing, ConflictSource::Nextcloud,
                                      ConflictSource::Dropbox, ConflictSource::Program};
    doc.Open(a);
    // This backup holds `first`, the version both sides forked from, so each conflict file can be
    // merged against it.
    doc.Backups().BackUpNow(a);  // the version both forked from, found among the backups
    Word node = 2;
    for (ConflictSource source : sources) {
        const std::string name = ConflictFileName(source, "a.zelv", when, "HOST7");
        SCOPED_TRACE(name);
        // Each source's conflict file renames a different node from `first`, while our edit is
        // always to node 1, so no merge has a conflict.
        const std::string theirs =
            OtherMachine(first, node, "from " + std::to_string(int(source)), dir.File(name));
        Edit(1, "ours " + std::to_string(int(source)));

        std::vector<Arrival> found = doc.LookForConflictFiles();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].source, source);
        const ArrivalOutcome outcome = doc.Take(found[0]);
        ASSERT_EQ(outcome.result, ArrivalResult::Merged) << outcome.reason;
        EXPECT_TRUE(outcome.saveError.empty()) << outcome.saveError;
        EXPECT_EQ(Name(node), "from " + std::to_string(int(source)));
        EXPECT_EQ(Name(1), "ours " + std::to_string(int(source)));
        // A merged conflict file is moved out of the map's folder into the backups.
        EXPECT_FALSE(fs::exists(dir.File(name)));
        EXPECT_TRUE(InBackups(theirs));
        EXPECT_EQ(Parse(ReadBytes(a))->Items[node].Name, Name(node));
        ++node;
        // The four sources use nodes 2, 3, 4 and then 2 again.
        if (node > 4) node = 2;
    }
}

// Their map has five nodes and only the links 1→2 and 1→3. Node 2 is renamed and node 5 is new.
TEST_F(MapDocumentMergeTest, WithoutACommonVersionAConflictFileIsMergedAsAUnion) {
    doc.Open(a);  // no backups: nothing shows what both started from
    auto theirs = MakeMap(5, {{1, 2}, {1, 3}});  // 3 -> 4 unlinked, 5 new
    theirs->Items[2].Name = "theirs";
    theirs->Items[5].Name = "new of theirs";
    const std::string name = "a (conflicted copy 2026-12-16 090500).zelv";
    SaveMap(*theirs, dir.File(name));
    std::vector<Arrival> found = doc.LookForConflictFiles();
    ASSERT_EQ(found.size(), 1u);
    // With no backup to find a common version, the merge can only be two-way.
    EXPECT_EQ(found[0].preview.action, IncomingAction::MergedTwoWay);
    const ArrivalOutcome outcome = doc.Take(found[0]);
    ASSERT_EQ(outcome.result, ArrivalResult::Merged);
    // Nothing is removed, nothing of theirs lost: a node whose content
    // differs is not known to be the same node, so both stay.
    EXPECT_EQ(Name(2), "N2");
    std::set<std::string> names;
    for (int i = 1; i <= doc.State().Nodes().Count; ++i) names.insert(Name(Word(i)));
    EXPECT_TRUE(names.count("theirs"));
    EXPECT_TRUE(names.count("new of theirs"));
    EXPECT_TRUE(names.count("N4"));
    EXPECT_EQ(doc.State().Nodes().Items[3].Sons[0], 1);  // the link 3 -> 4 stays
    EXPECT_FALSE(fs::exists(dir.File(name)));
}

// The conflict file does not parse, so it stays untouched with a reason given, and the map file
// keeps `first`.
TEST_F(MapDocumentMergeTest, AConflictFileThatIsNoMapIsLeftAloneAndSaid) {
    doc.Open(a);
    const std::string name = "a.sync-conflict-20261216-090500-ABCDEFG.zelv";
    WriteBytes(dir.File(name), "not a map");
    std::vector<Arrival> found = doc.LookForConflictFiles();
    ASSERT_EQ(found.size(), 1u);
    const ArrivalOutcome outcome = doc.Take(found[0]);
    EXPECT_EQ(outcome.result, ArrivalResult::LeftAlone);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(ReadBytes(dir.File(name)), "not a map");
    EXPECT_EQ(ReadBytes(a), first);
}

// The arrival was found for a.zelv, but b.zelv is open by the time it is taken, so it is refused
// and b's two nodes stay as built.
TEST_F(MapDocumentMergeTest, AnArrivalForAMapLeftIsNotApplied) {
    doc.Open(a);
    OtherMachine(first, 3, "theirs");
    std::optional<Arrival> arrival = doc.LookAtDisk();
    ASSERT_TRUE(arrival);
    const std::string b = dir.File("b.zelv");
    SaveMap(*MakeMap(2, {{1, 2}}), b);
    doc.Open(b);
    EXPECT_EQ(doc.Take(*arrival).result, ArrivalResult::Stale);
    EXPECT_EQ(doc.State().Nodes().Count, 2);
    EXPECT_EQ(Name(2), "N2");
}

}  // namespace
}  // namespace zelvane
