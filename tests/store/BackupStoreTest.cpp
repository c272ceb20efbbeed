// Earlier versions of a map: copied before the first write of a session and
// then at most hourly, the newest 20 kept, listed, and restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "store/MapSave.h"
#include "support/Child.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;

std::string Version(int count) { return SerializeMap(*MakeMap(count), "x"); }

class BackupStoreTest : public ::testing::Test {
protected:
    TempDir dir, backupDir;
    std::string folder = backupDir.path() + "/backups";
    BackupStore backups{folder};
    std::string path = dir.File("我的地图.zelv");
};

TEST_F(BackupStoreTest, FirstWriteOfASessionKeepsTheVersionOnDisk) {
    SaveMapBytes(Version(1), path);
    KnownFile known{path, StampOf(path), ContentHash(Version(1))};
    CheckedSave(Version(2), known, &backups);
    CheckedSave(Version(3), known, &backups);  // within the hour: no copy
    const auto kept = backups.List(path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0].path), Version(1));
    EXPECT_EQ(std::filesystem::path(kept[0].path).parent_path().string().rfind(folder + "/我的地图 ", 0),
              0u);
    EXPECT_EQ(kept[0].nodes, 1);
    EXPECT_EQ(kept[0].size, Version(1).size());
    // A new session copies again: the version its first write replaces.
    BackupStore nextSession{folder};
    CheckedSave(Version(4), known, &nextSession);
    ASSERT_EQ(nextSession.List(path).size(), 2u);
    EXPECT_EQ(ReadBytes(nextSession.List(path)[0].path), Version(3));
}

TEST_F(BackupStoreTest, NoFileYetNeedsNoCopy) {
    EXPECT_EQ(backups.BeforeWrite(path), "");
    EXPECT_TRUE(backups.List(path).empty());
}

TEST_F(BackupStoreTest, NameAndTimeComeFromTheVersionsModificationTime) {
    SaveMapBytes(Version(5), path);
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::string copy = backups.BackUpNow(path);
    std::tm local{};
    const std::time_t t = 1700000000;
    ::localtime_r(&t, &local);
    char name[40];
    std::strftime(name, sizeof name, "%Y-%m-%d %H%M%S.zelv", &local);
    EXPECT_EQ(std::filesystem::path(copy).filename().string(), name);
    EXPECT_EQ(backups.List(path).at(0).time, t);
    EXPECT_EQ(backups.List(path).at(0).nodes, 5);
    // The same bytes again make no second copy.
    EXPECT_EQ(backups.BackUpNow(path), copy);
    EXPECT_EQ(backups.List(path).size(), 1u);
}

TEST_F(BackupStoreTest, NewestTwentyAreKept) {
    for (int i = 1; i <= 25; ++i) backups.Keep(path, Version(i), 1700000000 + 60 * i);
    const auto kept = backups.List(path);
    ASSERT_EQ(kept.size(), std::size_t(BackupStore::kKept));
    EXPECT_EQ(kept.front().nodes, 25);
    EXPECT_EQ(kept.back().nodes, 6);
    // Versions from the same second keep their order.
    backups.Keep(path, Version(30), 1800000000);
    backups.Keep(path, Version(31), 1800000000);
    EXPECT_EQ(backups.List(path).at(0).nodes, 31);
    EXPECT_EQ(backups.List(path).at(1).nodes, 30);
}

TEST_F(BackupStoreTest, RestoreBacksUpTheCurrentVersionFirst) {
    SaveMapBytes(Version(1), path);
    const std::string first = backups.BackUpNow(path);
    SaveMapBytes(Version(2), path);
    KnownFile known{path, StampOf(path), ContentHash(Version(2))};
    RestoreBackup(first, known, backups);
    EXPECT_EQ(ReadBytes(path), Version(1));
    EXPECT_EQ(known.stamp, StampOf(path));
    bool kept = false;
    for (const Backup& b : backups.List(path)) kept = kept || ReadBytes(b.path) == Version(2);
    EXPECT_TRUE(kept) << "the version replaced by the restore is gone";
}

// Backups that cannot be written never stop the save of a map whose own disk
// takes it.
TEST_F(BackupStoreTest, UnwritableBackupFolderNeverStopsTheSave) {
    struct Case {
        const char* name;
        std::function<void()> block;
        bool unprivileged;
        std::string store;
    } cases[] = {
        {"a file where the folder should be",
         [&] { testing::WriteBytes(folder, "not a folder"); }, false, folder},
        {"a read-only folder",
         [&] {
             std::filesystem::create_directories(folder);
             ::chmod(folder.c_str(), 0555);
         },
         true, folder},
        {"no home: a folder that cannot be made", [] {}, true, "/proc/zelvane/backups"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(path);
        c.block();
        ::chmod(dir.path().c_str(), 0777);
        ::chmod(backupDir.path().c_str(), 0777);
        const std::string answer = testing::RunInChild(
            [&] {
                SaveMapBytes(Version(1), path);
                BackupStore store{c.store};
                KnownFile known{path, StampOf(path), ContentHash(Version(1))};
                try {
                    const SaveOutcome outcome = CheckedSave(Version(2), known, &store);
                    if (outcome.backupFailure.empty()) return std::string("failure not told");
                } catch (const std::exception& e) {
                    return std::string("save stopped: ") + e.what();
                }
                return ReadBytes(path) == Version(2) ? std::string("saved") : std::string("lost");
            },
            {.unprivileged = c.unprivileged});
        EXPECT_EQ(answer, "saved") << c.name;
    }
}

// Two maps of the same title in different folders keep apart.
TEST_F(BackupStoreTest, MapsOfTheSameTitleKeepTheirOwnVersions) {
    std::filesystem::create_directory(dir.File("other"));
    const std::string twin = dir.File("other/我的地图.zelv");
    backups.Keep(path, Version(1), 1700000000);
    for (int i = 0; i < 25; ++i) backups.Keep(twin, Version(2 + i), 1700000100 + i);
    const auto mine = backups.List(path);
    ASSERT_EQ(mine.size(), 1u) << "pushed out by the other map's writes";
    EXPECT_EQ(mine[0].nodes, 1);
    const auto theirs = backups.List(twin);
    EXPECT_EQ(theirs.size(), std::size_t(BackupStore::kKept));
    for (const Backup& b : theirs) EXPECT_NE(b.nodes, 1) << "the other map's version listed";
    EXPECT_NE(backups.FolderFor(path), backups.FolderFor(twin));
}

// A map renamed or moved (by a file manager, while the program was closed)
// finds its versions again by the file it is; a new map under the old name
// does not get them.
TEST_F(BackupStoreTest, VersionsFollowARenamedMap) {
    SaveMapBytes(Version(1), path);
    KnownFile known{path, StampOf(path), ContentHash(Version(1))};
    CheckedSave(Version(2), known, &backups);
    ASSERT_EQ(backups.List(path).size(), 1u);
    std::filesystem::create_directory(dir.File("moved"));
    const std::string moved = dir.File("moved/改名.zelv");
    std::filesystem::rename(path, moved);
    BackupStore nextSession{folder};
    const auto found = nextSession.List(moved);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ReadBytes(found[0].path), Version(1));
    SaveMapBytes(Version(7), path);  // a new map where the old one was
    EXPECT_TRUE(nextSession.List(path).empty()) << "the renamed map's versions went to the new one";
    // Saves of the renamed map go on in the same list.
    KnownFile movedKnown{moved, StampOf(moved), ContentHash(Version(2))};
    CheckedSave(Version(3), movedKnown, &nextSession);
    EXPECT_EQ(nextSession.List(moved).size(), 2u);
    EXPECT_TRUE(nextSession.List(path).empty());
}

// Notes that are no notes (a folder, a named pipe, junk, another map's) are
// neither followed nor waited on.
TEST_F(BackupStoreTest, BrokenNotesAreSkipped) {
    SaveMapBytes(Version(1), path);
    for (const char* name : {"a", "b", "c", "d"}) std::filesystem::create_directories(folder + "/" + name);
    std::filesystem::create_directory(folder + "/a/map.id");
    ASSERT_EQ(::mkfifo((folder + "/b/map.id").c_str(), 0600), 0);
    testing::WriteBytes(folder + "/c/map.id", "zelvane backups\npath=/x\ndevice=1\ninode=%zz\n");
    testing::WriteBytes(folder + "/d/map.id", "zelvane backups\npath=" + path + "\ndevice=1\ninode=2\n");
    testing::WriteBytes(folder + "/d/old.zelv", Version(9));
    const std::string answer = testing::RunInChild(
        [&] {
            BackupStore store{folder};
            if (!store.List(path).empty()) return std::string("another folder's versions listed");
            KnownFile known{path, StampOf(path), ContentHash(Version(1))};
            const SaveOutcome outcome = CheckedSave(Version(2), known, &store);
            if (!outcome.backupFailure.empty()) return outcome.backupFailure;
            return std::to_string(store.List(path).size());
        },
        {.seconds = 10});
    EXPECT_EQ(answer, "1");
}

// Folders of earlier versions of the program were named by the title alone:
// their versions are listed for a map only when they share node times with
// it, and they are never deleted.
TEST_F(BackupStoreTest, TitleFoldersOfEarlierVersionsAreAttributedByContent) {
    const auto timed = [](int count, double base) {
        auto map = MakeMap(count);
        for (int i = 1; i <= count; ++i) map->Items[i].Time = base + i;
        return SerializeMap(*map, "x");
    };
    const std::string old = folder + "/我的地图";
    std::filesystem::create_directories(old);
    testing::WriteBytes(old + "/2020-01-01 000000.zelv", timed(2, 45000));  // this map's
    testing::WriteBytes(old + "/2020-01-02 000000.zelv", timed(2, 46000));  // another's
    testing::WriteBytes(old + "/2020-01-03 000000.zelv", "not a map");
    SaveMapBytes(timed(3, 45000), path);
    const auto kept = backups.List(path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].byTitle);
    EXPECT_EQ(ReadBytes(kept[0].path), timed(2, 45000));
    // Writing this map many times deletes nothing there.
    for (int i = 0; i < 25; ++i) backups.Keep(path, Version(i + 1), 1700000000 + i);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(old), {}), 3);
    const std::string unrelated = dir.File("我的地图 copy/我的地图.zelv");
    std::filesystem::create_directories(dir.File("我的地图 copy"));
    SaveMapBytes(timed(2, 47000), unrelated);
    EXPECT_TRUE(backups.List(unrelated).empty());
}

}  // namespace
}  // namespace zelvane
