// Where the open map goes when no one can be asked: its file (never over
// another program's version), its recovery copy, and the quiet save at the end
// of a session with a file that refuses it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "codec/Gb18030.h"
#include "store/BackupStore.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"
#include "store/MapKeeper.h"
#include "support/FakeSaveHost.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using namespace std::chrono_literals;
using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Where = QuietSaveResult::Where;

class MapKeeperTest : public ::testing::Test {
protected:
    MapKeeperTest() {
        path = dir.File("map.zelv");
        SaveMap(*map, path);
        LoadMapFile(*map, path, nullptr, &known);
        keeper.Saver().onResult = [this](const PromptSaveResult& r) { results.push_back(r); };
    }
    void PromptSave() {
        keeper.Saver().MarkChanged();
        host.now += 2s;
        keeper.Saver().Tick(*map);
        host.RunWorker();
        host.RunUi();
    }

    TempDir dir;
    std::string path;
    std::unique_ptr<TNodes> map = MakeMap(3, {{1, 2}, {1, 3}});
    KnownFile known;
    testing::FakeSaveHost host;
    RecoveryStore recovery{dir.File("state")};
    MapKeeper keeper{host, recovery, nullptr};
    std::vector<PromptSaveResult> results;
};

TEST_F(MapKeeperTest, PromptSavingWritesTheMapToItsFileOnlyWhenItChanged) {
    keeper.KeepInFile(known, "map.zelv");
    struct stat before {};
    ::stat(path.c_str(), &before);
    PromptSave();  // nothing changed since it was read
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

    map->Items[2].Name = "changed";
    PromptSave();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].ok) << results[1].error;
    EXPECT_EQ(ReadBytes(path), SerializeMap(*map, path));
}

TEST_F(MapKeeperTest, AFileChangedElsewhereIsKeptAndTheMapGoesBesideIt) {
    keeper.KeepInFile(known, "map.zelv");
    const std::string theirs = SerializeMap(*MakeMap(7), path);
    WriteBytes(path, theirs);
    map->Items[2].Name = "ours";
    PromptSave();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].ok) << results[0].error;
    ASSERT_FALSE(results[0].keptBesidePath.empty());
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(ReadBytes(results[0].keptBesidePath), SerializeMap(*map, path));
    // Later saves follow the map to where it went, and leave theirs alone.
    map->Items[3].Name = "later";
    PromptSave();
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(ReadBytes(results[0].keptBesidePath), SerializeMap(*map, path));
}

TEST_F(MapKeeperTest, AMapWithoutAFileIsKeptAsItsRecoveryCopy) {
    keeper.KeepAsRecovery(dir.File("新.zelv"), "新.zelv");
    map->Items[1].Name = "new map";
    PromptSave();
    ASSERT_EQ(recovery.List().size(), 1u);
    const RecoveryCopy copy = recovery.List()[0];
    EXPECT_TRUE(copy.info.madeByNew);
    EXPECT_EQ(copy.info.name, "新.zelv");
    EXPECT_EQ(ReadBytes(copy.copyPath), SerializeMap(*map, path));
    EXPECT_FALSE(std::filesystem::exists(dir.File("新.zelv")));

    map->Items[1].Name = "at the end";
    const QuietSaveResult end = keeper.SaveQuietly(*map);
    EXPECT_EQ(end.where, Where::Recovery);
    EXPECT_EQ(ReadBytes(end.path), SerializeMap(*map, path));
}

TEST_F(MapKeeperTest, AtSessionEndAFileThatRefusesTheMapLeavesItInARecoveryCopy) {
    keeper.KeepInFile(known, "map.zelv");
    map->Items[2].Name = "unsaved";
    ::chmod(path.c_str(), 0444);  // read-only files are never replaced, also for root
    const QuietSaveResult end = keeper.SaveQuietly(*map);
    EXPECT_EQ(end.where, Where::Recovery);
    EXPECT_NE(end.error.find(path), std::string::npos) << end.error;
    EXPECT_EQ(ReadBytes(end.path), SerializeMap(*map, path));
    ASSERT_EQ(recovery.List().size(), 1u);
    EXPECT_FALSE(recovery.List()[0].info.madeByNew);
    EXPECT_EQ(recovery.List()[0].info.path, path);

    // Once the file takes the map again, its recovery copy goes.
    ::chmod(path.c_str(), 0644);
    PromptSave();
    EXPECT_EQ(ReadBytes(path), SerializeMap(*map, path));
    EXPECT_TRUE(recovery.List().empty());
}

TEST_F(MapKeeperTest, AtSessionEndAnUnchangedMapWritesNothing) {
    keeper.KeepInFile(known, "map.zelv");
    const std::string theirs = SerializeMap(*MakeMap(5), path);
    WriteBytes(path, theirs);  // changed elsewhere, but nothing changed here
    const QuietSaveResult end = keeper.SaveQuietly(*map);
    EXPECT_EQ(end.where, Where::File);
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    keeper.KeepNothing();
    EXPECT_EQ(keeper.SaveQuietly(*map).where, Where::Nothing);
}

// An edit already saved, then a sync client puts its own version in place:
// the end of the session finds the edit in no file unless it looks at the disk.
TEST_F(MapKeeperTest, AtSessionEndAnEditThatASyncClientReplacedGoesBesideTheirVersion) {
    struct Way {
        const char* name;
        void (*replace)(const std::string& path, const std::string& bytes);
    };
    const Way ways[] = {
        {"temporary file and rename",
         [](const std::string& p, const std::string& b) {
             WriteBytes(p + ".sync", b);
             std::filesystem::rename(p + ".sync", p);
         }},
        {"rewrite in place", [](const std::string& p, const std::string& b) { WriteBytes(p, b); }},
        {"delete and re-create",
         [](const std::string& p, const std::string& b) {
             std::filesystem::remove(p);
             WriteBytes(p, b);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempDir folder;
        const std::string file = folder.File("map.zelv");
        auto nodes = MakeMap(3, {{1, 2}, {1, 3}});
        SaveMap(*nodes, file);
        KnownFile read;
        LoadMapFile(*nodes, file, nullptr, &read);
        RecoveryStore copies{folder.File("state")};
        testing::FakeSaveHost fake;
        MapKeeper keeping{fake, copies, nullptr};
        keeping.KeepInFile(read, "map.zelv");
        nodes->Items[2].Name = "our edit";
        keeping.Saver().MarkChanged();
        fake.now += 2s;
        keeping.Saver().Tick(*nodes);
        fake.RunWorker();
        fake.RunUi();
        ASSERT_EQ(ReadBytes(file), SerializeMap(*nodes, file));  // saved

        const std::string theirs = SerializeMap(*MakeMap(6), file);
        way.replace(file, theirs);
        const QuietSaveResult end = keeping.SaveQuietly(*nodes);
        EXPECT_EQ(ReadBytes(file), theirs);
        ASSERT_EQ(end.where, Where::Beside) << end.error;
        EXPECT_NE(end.path, file);
        EXPECT_EQ(ReadBytes(end.path), SerializeMap(*nodes, file));
    }
}

// After the map went beside its file, a session end that cannot write there
// keeps a recovery copy that names where the map lives now.
TEST_F(MapKeeperTest, ARecoveryCopyAfterAMapKeptBesideNamesTheFileBeside) {
    keeper.KeepInFile(known, "map.zelv");
    WriteBytes(path, SerializeMap(*MakeMap(7), path));
    map->Items[2].Name = "ours";
    PromptSave();
    ASSERT_EQ(results.size(), 1u);
    const std::string beside = results[0].keptBesidePath;
    ASSERT_FALSE(beside.empty());
    map->Items[3].Name = "later";
    ::chmod(beside.c_str(), 0444);  // read-only files are never replaced, also for root
    const QuietSaveResult end = keeper.SaveQuietly(*map);
    ASSERT_EQ(end.where, Where::Recovery);
    ASSERT_EQ(recovery.List().size(), 1u);
    const RecoveryInfo info = recovery.List()[0].info;
    EXPECT_EQ(info.path, beside);
    EXPECT_EQ(info.name, Utf8ToGb18030(beside));  // not the other program's file
}

// At the end of a session a file that refuses the map sends it to its
// recovery copy; a copy holding another state of the map (one the user
// put off) joins the backups first instead of being lost.
TEST_F(MapKeeperTest, AtSessionEndACopyHoldingAnotherStateIsBackedUpBeforeItIsReplaced) {
    BackupStore backups{dir.File("backups")};
    MapKeeper keeping{host, recovery, &backups};
    const std::string copyBytes = SerializeMap(*MakeMap(9), path);
    recovery.WriteBytes(copyBytes, {"map.zelv", path, false});
    KeepOptions options;
    options.keepCopy = true;
    keeping.KeepInFile(known, "map.zelv", options);
    map->Items[2].Name = "unsaved";
    ::chmod(path.c_str(), 0444);  // read-only files are never replaced, also for root
    const QuietSaveResult end = keeping.SaveQuietly(*map);
    ASSERT_EQ(end.where, Where::Recovery);
    EXPECT_EQ(ReadBytes(end.path), SerializeMap(*map, path));
    bool kept = false;
    for (const Backup& b : backups.List(path)) kept = kept || ReadBytes(b.path) == copyBytes;
    EXPECT_TRUE(kept) << "the copy put off is gone";
}

// A copy the user put off deciding on outlives saves of its map, and stays
// newer than the file so that the next start offers it again.
TEST_F(MapKeeperTest, ACopyToBeAskedAboutAgainOutlivesSavesOfItsMap) {
    const std::string copyBytes = SerializeMap(*MakeMap(9), path);
    recovery.WriteBytes(copyBytes, {"map.zelv", path, false});
    KeepOptions options;
    options.keepCopy = true;
    keeper.KeepInFile(known, "map.zelv", options);
    map->Items[2].Name = "edited";
    PromptSave();
    ASSERT_EQ(ReadBytes(path), SerializeMap(*map, path));
    ASSERT_EQ(recovery.Offers().size(), 1u);
    EXPECT_EQ(ReadBytes(recovery.Offers()[0].copyPath), copyBytes);

    options = {};
    options.holdsCopy = true;  // the copy's content is the map's now
    keeper.KeepInFile(known, "map.zelv", options);
    map->Items[3].Name = "again";
    PromptSave();
    EXPECT_TRUE(recovery.List().empty());
}

}  // namespace
}  // namespace zelvane
