// The open map as a document, driven without a window: which map is open,
// what each way of leaving it does to its file, its recovery copy and its
// backups, and the end of a session after another program replaced the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "codec/Gb18030.h"
#include "document/MapDocument.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "store/WorkerThread.h"
#include "support/FakeSaveHost.h"
#include "support/ThreadedSaveHost.h"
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
using Where = QuietSaveResult::Where;

class MapDocumentTest : public ::testing::Test {
protected:
    MapDocumentTest() {
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), a);
        SaveMap(*MakeMap(4, {{1, 2}, {2, 3}, {3, 4}}), b);
        doc.onFileNameChanged = [this] { names.push_back(doc.FileName()); };
    }
    // An edit as a command makes it: recorded for undo.
    void Edit(const std::string& name) {
        EditScope undoable(doc.State(), "编辑属性");
        doc.State().Nodes().Items[1].Name = name;
        undoable.Commit();
        doc.Changed();
    }
    void LetPromptSavingRun() {
        host.now += 3s;
        doc.Tick();
        host.RunWorker();
        host.RunUi();
    }
    std::string Bytes(const std::string& path) const { return SerializeMap(doc.State().Nodes(), path); }
    std::size_t FilesIn(const std::string& folder) const {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    }

    TempDir dir;
    const std::string a = dir.File("a.zelv");
    const std::string b = dir.File("b.zelv");
    testing::FakeSaveHost host;
    MapDocument doc{host, {dir.File("recovery"), dir.File("backups")}};
    std::vector<std::string> names;
};

TEST_F(MapDocumentTest, EachOtherMapGetsItsOwnIdentityAndAnEmptyUndoStack) {
    doc.Open(a);
    const auto first = doc.MapId();
    Edit("in a");
    ASSERT_TRUE(doc.State().undo.CanUndo());
    doc.Open(b);
    EXPECT_NE(doc.MapId(), first);
    EXPECT_FALSE(doc.State().undo.CanUndo());
    EXPECT_EQ(doc.State().Nodes().Count, 4);
    EXPECT_EQ(doc.FileName(), b);

    // A file that cannot be read changes nothing.
    const auto second = doc.MapId();
    Edit("in b");
    EXPECT_THROW(doc.Open(dir.File("missing.zelv")), FileError);
    EXPECT_EQ(doc.MapId(), second);
    EXPECT_EQ(doc.FileName(), b);
    EXPECT_TRUE(doc.State().undo.CanUndo());

    doc.MakeNew(dir.File("new.zelv"), "新", 46000.5);
    EXPECT_NE(doc.MapId(), second);
    EXPECT_TRUE(doc.IsNew());
    EXPECT_FALSE(doc.State().undo.CanUndo());
    EXPECT_EQ(doc.State().Nodes().Count, 1);
    doc.Close();
    EXPECT_FALSE(doc.HasMap());
    EXPECT_EQ(names, (std::vector<std::string>{a, b, dir.File("new.zelv"), ""}));
}

// A map opened as its file holds it has nothing to save: no save is
// scheduled (none copies the map to find that out) and the file is left
// alone. One the reading repaired is saved as after a change. Read by the
// document itself or ahead on a thread, as at start-up.
TEST_F(MapDocumentTest, OnlyAMapThatDiffersFromItsFileIsSavedAfterOpening) {
    auto repaired = MakeMap(3, {{1, 2}, {1, 3}});
    repaired->Root = 4;  // names no node: read as node 1
    const std::string damaged = dir.File("damaged.zelv");
    SaveMap(*repaired, damaged);
    struct Case {
        const std::string& path;
        bool preloaded, saved;
    } cases[] = {{a, false, false}, {a, true, false}, {damaged, false, true}, {damaged, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.preloaded ? " read ahead" : ""));
        const std::string before = ReadBytes(c.path);
        MapPreload preload([&] { return c.preloaded ? c.path : std::string(); });
        preload.Wait();
        LoadReport report;
        doc.Open(c.path, &report, &preload);
        EXPECT_EQ(report.repairs.empty(), !c.saved);
        EXPECT_EQ(doc.Dirty(), c.saved);
        host.now += 3s;
        doc.Tick();
        EXPECT_EQ(host.worker.size(), c.saved ? 1u : 0u);
        host.RunWorker();
        host.RunUi();
        EXPECT_FALSE(doc.Dirty());
        EXPECT_EQ(ReadBytes(c.path), c.saved ? Bytes(c.path) : before);
        if (c.saved) EXPECT_NE(ReadBytes(c.path), before);
        // An edit after it is saved as ever.
        Edit("after opening");
        LetPromptSavingRun();
        EXPECT_EQ(ReadBytes(c.path), Bytes(c.path));
        EXPECT_NE(ReadBytes(c.path).find("after opening"), std::string::npos);
        doc.Close();
        SaveMap(*repaired, damaged);
    }
}

// An edit begun on one map (a dialog left open) and finished after another
// was opened leaves no undo entry: undoing it would write the first map into the second.
TEST_F(MapDocumentTest, AnEditThatStraddlesAnOpenIsNotRecorded) {
    doc.Open(a);
    {
        EditScope undoable(doc.State(), "编辑属性");
        doc.Open(b);
        doc.State().Nodes().Items[2].Name = "typed into a's dialog";
    }
    EXPECT_FALSE(doc.State().undo.CanUndo());
}

TEST_F(MapDocumentTest, LeavingAMapAnotherProgramChangedAsksAndEachAnswerKeepsBoth) {
    doc.Open(a);
    Edit("ours");
    const std::string theirs = SerializeMap(*MakeMap(6), a);
    WriteBytes(a, theirs);
    EXPECT_THROW(doc.Save(), FileChangedError);
    EXPECT_EQ(ReadBytes(a), theirs);

    const std::string beside = doc.SaveBeside();
    EXPECT_EQ(ReadBytes(beside), Bytes(a));
    EXPECT_EQ(ReadBytes(a), theirs);
    EXPECT_EQ(doc.FileName(), a);

    doc.ReloadFromDisk();  // ours joins the backups
    EXPECT_EQ(doc.State().Nodes().Count, 6);
    EXPECT_FALSE(doc.BackupList().empty());
    bool ourInBackups = false;
    for (const Backup& kept : doc.BackupList())
        ourInBackups |= ReadBytes(kept.path).find("ours") != std::string::npos;
    EXPECT_TRUE(ourInBackups);
}

// Overwriting keeps the other version in the backups once, and nothing else:
// a backup of what the file now holds would push an older version out.
TEST_F(MapDocumentTest, OverwritingAnotherProgramsVersionKeepsOnlyThatVersion) {
    doc.Open(a);
    Edit("ours");
    const std::string theirs = SerializeMap(*MakeMap(6), a);
    WriteBytes(a, theirs);
    EXPECT_THROW(doc.Save(), FileChangedError);
    const std::size_t before = doc.BackupList().size();

    const SaveOutcome outcome = doc.SaveOverwriting();
    EXPECT_TRUE(outcome.backupFailure.empty());
    EXPECT_EQ(ReadBytes(a), Bytes(a));
    const std::vector<Backup> kept = doc.BackupList();
    ASSERT_EQ(kept.size(), before + 1);
    EXPECT_EQ(ReadBytes(kept.front().path), theirs);
    for (const Backup& backup : kept) EXPECT_EQ(ReadBytes(backup.path).find("ours"), std::string::npos);
}

TEST_F(MapDocumentTest, ANewMapLivesInItsRecoveryCopyUntilSavedOrDropped) {
    const std::string planned = dir.File("plan.zelv");
    doc.MakeNew(planned, "plan", 46000.5);
    Edit("plan, edited");
    LetPromptSavingRun();
    ASSERT_EQ(doc.Recovery().List().size(), 1u);
    EXPECT_TRUE(doc.Recovery().List()[0].info.madeByNew);
    EXPECT_FALSE(std::filesystem::exists(planned));

    const std::string chosen = dir.File("chosen.zelv");
    doc.SaveAs(chosen);
    EXPECT_FALSE(doc.IsNew());
    EXPECT_EQ(doc.FileName(), chosen);
    EXPECT_EQ(ReadBytes(chosen), Bytes(chosen));
    EXPECT_TRUE(doc.Recovery().List().empty());

    doc.MakeNew(planned, "again", 46000.5);
    Edit("again, edited");
    LetPromptSavingRun();
    ASSERT_EQ(doc.Recovery().List().size(), 1u);
    doc.Discard();
    EXPECT_TRUE(doc.Recovery().List().empty());
}

// A question left open a while (leaving the map, then staying) pauses
// prompt saving; the change that waited is saved when it was due, not a
// whole delay after the answer.
TEST_F(MapDocumentTest, AChangeWaitingAcrossAPauseIsNotPutOffAgain) {
    doc.Open(a);
    Edit("waited through a question");
    host.now += 1500ms;
    doc.PauseKeeping();  // the question
    host.now += 1000ms;
    doc.ResumeKeeping();  // "cancel": the map stays
    ASSERT_TRUE(host.wake.has_value());
    EXPECT_LE(*host.wake, host.now);
    doc.Tick();
    host.RunWorker();
    host.RunUi();
    EXPECT_NE(ReadBytes(a).find("waited through a question"), std::string::npos);
}

// "Ask again next start": the copy outlives the map being opened, saved by
// prompt saving and left, and is offered again; declined, it goes.
TEST_F(MapDocumentTest, ACopyPutOffIsOfferedAgainWhateverHappensToItsMap) {
    auto copy = MakeMap(3);
    copy->Items[1].Name = "only in the copy";
    doc.Recovery().Write(*copy, {a, a, false});
    ASSERT_EQ(doc.RecoveryOffers().size(), 1u);
    doc.PostponeRecovery(doc.RecoveryOffers()[0]);

    doc.Open(a);
    Edit("edited after putting it off");
    LetPromptSavingRun();
    doc.Save();
    EXPECT_EQ(ReadBytes(a), Bytes(a));
    ASSERT_EQ(doc.RecoveryOffers().size(), 1u);
    EXPECT_NE(ReadBytes(doc.RecoveryOffers()[0].copyPath).find("only in the copy"),
              std::string::npos);
    EXPECT_EQ(doc.SaveQuietly().where, Where::File);
    EXPECT_EQ(doc.RecoveryOffers().size(), 1u);

    doc.DeclineRecovery(doc.RecoveryOffers()[0]);
    EXPECT_TRUE(doc.Recovery().List().empty());
}

// A copy holding an edit the user was not asked about yet is never replaced
// by another state of its map: it joins the backups first.
TEST_F(MapDocumentTest, ACopyHoldingAnotherEditIsKeptWhenTheMapGoesToItsCopyAgain) {
    const auto keptSomewhere = [&](const std::string& text) {
        for (const std::string& folder : {dir.File("recovery"), dir.File("backups")}) {
            if (!std::filesystem::exists(folder)) continue;
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
                if (e.is_regular_file() && ReadBytes(e.path().string()).find(text) != std::string::npos)
                    return true;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> first;  // leaves "first edit" in a's copy only
        std::function<void()> leave;  // puts a with "second edit" in its copy
    };
    const auto readOnlyAtSessionEnd = [&] {
        ::chmod(a.c_str(), 0444);  // read-only files are never replaced, also for root
        EXPECT_EQ(doc.SaveQuietly().where, Where::Recovery);
        ::chmod(a.c_str(), 0644);
    };
    const Case cases[] = {
        {"a copy put off, then the session ends on a read-only file",
         [&] {
             auto copy = MakeMap(3);
             copy->Items[1].Name = "first edit";
             doc.Recovery().Write(*copy, {a, a, false});
             doc.PostponeRecovery(doc.RecoveryOffers()[0]);
             doc.Open(a);
         },
         readOnlyAtSessionEnd},
        {"left unsaved, reopened from its file, left unsaved again",
         [&] {
             doc.Open(a);
             Edit("first edit");
             doc.KeepAsRecoveryCopy();
             doc.Open(b);
             doc.Open(a);
         },
         [&] { doc.KeepAsRecoveryCopy(); }},
        {"left unsaved, reopened, the session ends on a read-only file",
         [&] {
             doc.Open(a);
             Edit("first edit");
             doc.KeepAsRecoveryCopy();
             doc.Open(b);
             doc.Open(a);
         },
         readOnlyAtSessionEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Close();
        std::filesystem::remove_all(dir.File("recovery"));
        std::filesystem::remove_all(dir.File("backups"));
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), a);
        c.first();
        Edit("second edit");
        c.leave();
        EXPECT_TRUE(keptSomewhere("first edit"));
        EXPECT_TRUE(keptSomewhere("second edit"));
    }
}

// An edit left unsaved, then the map reopened from its file and saved
// without it: the copy holding the edit stays, offered at the next start;
// once the file holds what the copy holds, the copy goes.
TEST_F(MapDocumentTest, SavingTheMapReopenedFromItsFileKeepsTheCopyOfAnEarlierEdit) {
    doc.Open(a);
    Edit("left unsaved");
    doc.KeepAsRecoveryCopy();
    doc.Open(b);
    doc.Open(a);
    doc.Save();
    ASSERT_EQ(doc.RecoveryOffers().size(), 1u);
    EXPECT_NE(ReadBytes(doc.RecoveryOffers()[0].copyPath).find("left unsaved"), std::string::npos);

    doc.Recover(doc.RecoveryOffers()[0]);
    doc.Save();
    EXPECT_NE(ReadBytes(a).find("left unsaved"), std::string::npos);
    EXPECT_TRUE(doc.Recovery().List().empty());
}

// A copy holding an edit its map file lacks is offered at the next start,
// though its map file is written later: by this program while the copy's
// note refuses to be rewritten (a full or read-only home), or by another
// program after the session.
TEST_F(MapDocumentTest, ACopyOfAnUnsavedEditStaysOfferedWhenItsMapIsWrittenLater) {
    const auto laterWrite = [&] {
        // Later than the copy by far, whatever the file system's clock grain.
        const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 60, 0}};
        ::utimensat(AT_FDCWD, a.c_str(), later, 0);
    };
    const auto noteRefusesWrites = [&] {
        for (const RecoveryCopy& copy : doc.Recovery().List())
            ::chmod((copy.copyPath.substr(0, copy.copyPath.size() - 5) + ".info").c_str(), 0444);
    };
    struct Case {
        const char* name;
        std::function<void()> leave;  // leaves "unsaved" in a's recovery copy only
        std::function<void()> after;  // then a's file is written
    };
    const Case cases[] = {
        {"left unsaved; reopened and saved while the note refuses writes",
         [&] { doc.KeepAsRecoveryCopy(); },
         [&] {
             noteRefusesWrites();
             doc.Open(b);
             doc.Open(a);
             Edit("saved without the unsaved edit");
             LetPromptSavingRun();
             doc.Save();
             laterWrite();
         }},
        {"left unsaved; another program writes the map afterwards",
         [&] { doc.KeepAsRecoveryCopy(); },
         [&] {
             doc.Close();
             SaveMap(*MakeMap(5), a);
             laterWrite();
         }},
        {"the session ends on a read-only file; another program writes it afterwards",
         [&] {
             ::chmod(a.c_str(), 0444);
             EXPECT_EQ(doc.SaveQuietly().where, Where::Recovery);
             ::chmod(a.c_str(), 0644);
         },
         [&] {
             doc.Close();
             SaveMap(*MakeMap(5), a);
             laterWrite();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Close();
        std::filesystem::remove_all(dir.File("recovery"));
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), a);
        doc.Open(a);
        Edit("unsaved");
        c.leave();
        c.after();
        MapDocument next{host, {dir.File("recovery"), dir.File("backups")}};
        const std::vector<RecoveryCopy> offers = next.RecoveryOffers();
        EXPECT_EQ(offers.size(), 1u);
        if (!offers.empty()) {
            EXPECT_NE(ReadBytes(offers[0].copyPath).find("unsaved"), std::string::npos);
        }
    }
}

// A copy put off stays offered though the recovery folder no longer takes
// writes, and saving its map is not reported as failed for that.
TEST_F(MapDocumentTest, ACopyPutOffOnAFolderThatRefusesWritesDoesNotFailSaves) {
    auto copy = MakeMap(3);
    copy->Items[1].Name = "only in the copy";
    const std::string copyPath = doc.Recovery().Write(*copy, {a, a, false});
    doc.PostponeRecovery(doc.RecoveryOffers()[0]);
    const std::string note = copyPath.substr(0, copyPath.size() - 5) + ".info";
    ::chmod(note.c_str(), 0444);
    ::chmod(copyPath.c_str(), 0444);
    std::vector<PromptSaveResult> saves;
    doc.onPromptSaved = [&](const PromptSaveResult& r) { saves.push_back(r); };

    doc.Open(a);
    Edit("edited after putting it off");
    LetPromptSavingRun();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].ok) << saves[0].error;
    Edit("edited again");
    EXPECT_NO_THROW(doc.Save());
    EXPECT_EQ(ReadBytes(a), Bytes(a));
    ASSERT_EQ(doc.RecoveryOffers().size(), 1u);
    EXPECT_EQ(ReadBytes(doc.RecoveryOffers()[0].copyPath), ReadBytes(copyPath));
}

// The copy recovered replaces what its file holds now, which may be
// another program's version that no backup holds yet: it is kept first, in
// the backups, or beside the map when the backups cannot take it (said).
TEST(MapDocumentRecovery, RecoveringACopyKeepsTheFilesVersionFirst) {
    for (const bool backupsWork : {true, false}) {
        SCOPED_TRACE(backupsWork ? "in the backups" : "the backups fail: beside the map");
        TempDir dir;
        const std::string a = dir.File("a.zelv");
        auto theirs = MakeMap(4);
        theirs->Items[1].Name = "their version";
        SaveMap(*theirs, a);
        const std::string theirBytes = ReadBytes(a);
        WriteBytes(dir.File("blocked"), "a file where the backups' folder would be");
        testing::FakeSaveHost host;
        MapDocument doc{host, {dir.File("recovery"), backupsWork ? dir.File("backups") : dir.File("blocked/backups")}};
        auto copy = MakeMap(3);
        copy->Items[1].Name = "in the copy";
        doc.Recovery().Write(*copy, {a, a, false});
        ASSERT_EQ(doc.RecoveryOffers().size(), 1u);

        const SaveOutcome outcome = doc.Recover(doc.RecoveryOffers()[0]);
        host.now += 3s;
        doc.Tick();
        host.RunWorker();
        host.RunUi();
        EXPECT_NE(ReadBytes(a).find("in the copy"), std::string::npos);
        bool kept = false;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            kept |= e.is_regular_file() && e.path() != a && ReadBytes(e.path().string()) == theirBytes;
        EXPECT_TRUE(kept) << "the file's version is gone";
        EXPECT_EQ(outcome.backupFailure.empty(), backupsWork);
        EXPECT_EQ(outcome.theirsKeptAt.empty(), backupsWork);
        if (!backupsWork) {
            EXPECT_EQ(ReadBytes(outcome.theirsKeptAt), theirBytes);
        }
    }
}

// A map made by New under a name whose copy holds another map made by New:
// that copy joins the backups before the new map's copy replaces it.
TEST_F(MapDocumentTest, ANewMapUnderANameWithACopyKeepsThatCopy) {
    const std::string n = dir.File("n.zelv");
    doc.MakeNew(n, "n", 0);
    Edit("the first new map");
    LetPromptSavingRun();
    doc.MakeNew(n, "n", 0);
    Edit("the second new map");
    LetPromptSavingRun();
    for (const char* text : {"the first new map", "the second new map"}) {
        bool kept = false;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            kept |= e.is_regular_file() && ReadBytes(e.path().string()).find(text) != std::string::npos;
        EXPECT_TRUE(kept) << text;
    }
}

// The session ends with a map made by New while its recovery copy cannot be
// written (a full or read-only home): it goes to the file it was to be saved
// as, or beside it when that name is taken, and becomes that file's map.
TEST(MapDocumentNewMap, TheEndOfASessionPutsANewMapOnItsOwnDiskWhenItsCopyFails) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "the name is taken" : "the name is free");
        TempDir dir;
        WriteBytes(dir.File("blocked"), "a file where the state folder would be");
        const std::string n = dir.File("n.zelv");
        if (taken) SaveMap(*MakeMap(2), n);
        const std::string before = ReadBytes(n);
        testing::FakeSaveHost host;
        MapDocument doc{host, {dir.File("blocked/recovery"), dir.File("blocked/backups")}};
        doc.MakeNew(n, "n", 0);
        doc.State().Nodes().Items[1].Name = "only in the window";
        doc.Changed();
        const QuietSaveResult end = doc.SaveQuietly();
        ASSERT_EQ(end.where, Where::File) << end.error;
        EXPECT_FALSE(end.error.empty());
        EXPECT_NE(ReadBytes(end.path).find("only in the window"), std::string::npos);
        EXPECT_EQ(end.path == n, !taken);
        if (taken) {
            EXPECT_EQ(ReadBytes(n), before);
        }
        EXPECT_FALSE(doc.IsNew());
        EXPECT_EQ(doc.FileName(), Utf8ToGb18030(end.path));  // map bytes
    }
}

TEST_F(MapDocumentTest, ARecoveredCopyGoesOnceItsContentIsInTheFile) {
    auto copy = MakeMap(3);
    copy->Items[1].Name = "recovered";
    doc.Recovery().Write(*copy, {a, a, false});
    doc.Recover(doc.RecoveryOffers()[0]);
    EXPECT_EQ(doc.FileName(), a);
    EXPECT_FALSE(doc.IsNew());
    EXPECT_EQ(doc.State().Nodes().Items[1].Name, "recovered");
    EXPECT_EQ(doc.Recovery().List().size(), 1u);  // not in the file yet
    LetPromptSavingRun();
    EXPECT_NE(ReadBytes(a).find("recovered"), std::string::npos);
    EXPECT_TRUE(doc.Recovery().List().empty());
}

// The edit was saved; then a sync client put its version in place. The end
// of the session keeps the edit beside theirs and follows it there.
TEST_F(MapDocumentTest, TheEndOfASessionKeepsAnEditASyncClientReplaced) {
    doc.Open(a);
    Edit("saved edit");
    LetPromptSavingRun();
    ASSERT_EQ(ReadBytes(a), Bytes(a));
    // Another map altogether (no node in common): nothing to merge.
    auto other = MakeMap(5);
    for (int i = 1; i <= 5; ++i) other->Items[i].Name = "other " + std::to_string(i);
    const std::string theirs = SerializeMap(*other, a);
    WriteBytes(a + ".tmp", theirs);
    std::filesystem::rename(a + ".tmp", a);

    const QuietSaveResult end = doc.SaveQuietly();
    ASSERT_EQ(end.where, Where::Beside) << end.error;
    EXPECT_EQ(ReadBytes(a), theirs);
    EXPECT_NE(ReadBytes(end.path).find("saved edit"), std::string::npos);
    EXPECT_EQ(doc.FileName(), Utf8ToGb18030(end.path));  // map bytes

    // A map without an edit of this session leaves their version alone.
    doc.Open(b);
    WriteBytes(b, theirs);
    EXPECT_EQ(doc.SaveQuietly().where, Where::File);
    EXPECT_EQ(ReadBytes(b), theirs);
}

// A question answered "cancel" pauses prompt saving for a moment; the edit
// that waited must still reach the file at its time, not a delay later.
TEST_F(MapDocumentTest, APauseOfSavingDoesNotPushTheOldestEditBack) {
    doc.Open(a);
    Edit("早的编辑");
    host.now += 1500ms;
    doc.PauseKeeping();
    doc.ResumeKeeping();
    host.now += 600ms;  // 2.1 s after the edit: its save is due
    doc.Tick();
    host.RunWorker();
    host.RunUi();
    EXPECT_EQ(ReadBytes(a), Bytes(a));
    EXPECT_FALSE(doc.Dirty());
}

TEST_F(MapDocumentTest, ARestoredBackupBecomesTheFileAndTheOpenMap) {
    doc.Open(a);
    const std::string first = ReadBytes(a);
    doc.Backups().BackUpNow(a);
    Edit("later");
    doc.Save();
    std::vector<Backup> kept = doc.BackupList();
    ASSERT_FALSE(kept.empty());
    const Backup oldest = kept.back();
    ASSERT_EQ(ReadBytes(oldest.path), first);
    doc.RestoreBackup(oldest);
    EXPECT_EQ(ReadBytes(a), first);
    EXPECT_EQ(doc.State().Nodes().Items[1].Name, "N1");
    EXPECT_FALSE(doc.State().undo.CanUndo());
}

// The window goes while a prompt save runs: the document waits for the save,
// and neither its end nor the result queued to the window's thread reaches
// the callbacks of an owner that is half gone (a map kept beside would
// otherwise rename the open map in the owner's settings).
TEST(MapDocumentLifetime, ADocumentDestroyedWhileASaveRunsCallsNoOneBack) {
    for (const bool changedElsewhere : {false, true}) {
        SCOPED_TRACE(changedElsewhere ? "the file changed elsewhere: left to be merged, nothing written over it"
                                      : "a plain save");
        TempDir dir;
        const std::string a = dir.File("a.zelv");
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), a);
        testing::ThreadedSaveHost host;
        auto doc = std::make_unique<MapDocument>(host, DocumentFolders{dir.File("recovery"), dir.File("backups")});
        bool gone = false;
        int lateCalls = 0;
        doc->onPromptSaved = [&](const PromptSaveResult&) { lateCalls += gone; };
        doc->onFileNameChanged = [&] { lateCalls += gone; };
        doc->Open(a);
        if (changedElsewhere) SaveMap(*MakeMap(5), a);
        const std::string before = ReadBytes(a);
        {
            EditScope undoable(doc->State(), "编辑属性");
            doc->State().Nodes().Items[1].Name = "saved as the window goes";
            undoable.Commit();
        }
        doc->Changed();
        // The worker is held until the document is being destroyed.
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        host.worker.Post([held] { held.wait(); });
        host.now += 3s;
        doc->Tick();
        std::thread releaser([&] {
            std::this_thread::sleep_for(50ms);
            release.set_value();
        });
        gone = true;
        doc.reset();
        releaser.join();
        host.RunUi();  // the result queued for the window finds no one
        EXPECT_EQ(lateCalls, 0);
        if (changedElsewhere) {
            EXPECT_EQ(ReadBytes(a), before);  // the other version, whole
        } else {
            EXPECT_NE(ReadBytes(a).find("saved as the window goes"), std::string::npos) << "the save was not finished";
        }
    }
}

}  // namespace
}  // namespace zelvane
