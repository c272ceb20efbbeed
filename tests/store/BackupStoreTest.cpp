// Earlier versions of a map: copied before the first write of a session and
// then at most hourly, the newest 20 kept, listed, and restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "store/MapSave.h"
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
    EXPECT_EQ(std::filesystem::path(kept[0].path).parent_path(), folder + "/我的地图");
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

TEST_F(BackupStoreTest, UnwritableBackupFolderStopsTheSave) {
    SaveMapBytes(Version(1), path);
    testing::WriteBytes(backupDir.path() + "/backups", "a file where the folder should be");
    KnownFile known{path, StampOf(path), ContentHash(Version(1))};
    EXPECT_THROW(CheckedSave(Version(2), known, &backups), FileError);
    EXPECT_EQ(ReadBytes(path), Version(1));
}

}  // namespace
}  // namespace zelvane
