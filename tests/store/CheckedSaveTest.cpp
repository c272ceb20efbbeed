// A save never overwrites a map file that another program changed since the
// program read or wrote it; both versions can be kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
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
using testing::WriteBytes;

// 2026-03-04 05:06:07 local time.
std::time_t SomeTime() {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = 5, t.tm_min = 6, t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class CheckedSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveMap(*MakeMap(2, {{1, 2}}), path);
        auto map = MakeEmptyMap();
        LoadMapFile(*map, path, nullptr, &known);
        ours = SerializeMap(*MakeMap(3, {{1, 2}, {2, 3}}), "x");
        theirs = SerializeMap(*MakeMap(4, {{1, 4}}), "x");
    }
    TempDir dir, backupDir;
    BackupStore backups{backupDir.path()};
    std::string path = dir.File("m.zelv");
    KnownFile known;
    std::string ours, theirs;
};

TEST_F(CheckedSaveTest, ReplacedFileIsNeverOverwritten) {
    using Change = std::function<void()>;
    const auto later = [&] {
        std::filesystem::last_write_time(
            path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    };
    struct Case {
        const char* name;
        Change change;
    } cases[] = {
        {"saved anew by another program", [&] { SaveMapBytes(theirs, path); }},
        {"written in place, same size",
         [&] {
             std::string b = ReadBytes(path);
             b[5] ^= 1;
             WriteBytes(path, b);
             later();
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change();
        const std::string onDisk = ReadBytes(path);
        try {
            CheckedSave(ours, known, &backups);
            ADD_FAILURE() << c.name << ": saved over it";
        } catch (const FileChangedError& e) {
            EXPECT_EQ(std::string(e.what()), "地图文件“" + path + "”已被其他程序修改。");
        }
        EXPECT_EQ(ReadBytes(path), onDisk) << c.name;
    }
}

TEST_F(CheckedSaveTest, SameBytesUnderANewStampAreNotAChange) {
    const std::string same = ReadBytes(path);
    ::chmod(path.c_str(), 0600);  // a new change time
    SaveMapBytes(same, path);     // a new file, same bytes
    CheckedSave(ours, known, &backups);
    EXPECT_EQ(ReadBytes(path), ours);
    // The file now known is the one just written: the next save goes through.
    const std::string again = SerializeMap(*MakeMap(1), "x");
    CheckedSave(again, known, &backups);
    EXPECT_EQ(ReadBytes(path), again);
}

TEST_F(CheckedSaveTest, DeletedFileIsWrittenAgain) {
    std::filesystem::remove(path);
    CheckedSave(ours, known, &backups);
    EXPECT_EQ(ReadBytes(path), ours);
}

TEST_F(CheckedSaveTest, KeepingBothSavesBesideAndLeavesTheirs) {
    SaveMapBytes(theirs, path);
    const SaveOutcome outcome = SaveKeepingBoth(ours, known, &backups, SomeTime());
    const std::string beside = dir.File("m (冲突 2026-03-04 050607).zelv");
    EXPECT_TRUE(outcome.keptBoth);
    EXPECT_EQ(outcome.besidePath, beside);
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(ReadBytes(beside), ours);
    EXPECT_EQ(known.path, beside);
    // The name is never reused: a second conflict in the same second gets " 2".
    EXPECT_EQ(SaveBeside(ours, path, SomeTime()), dir.File("m (冲突 2026-03-04 050607) 2.zelv"));
}

TEST_F(CheckedSaveTest, KeepingBothWithoutAChangeIsAPlainSave) {
    const SaveOutcome outcome = SaveKeepingBoth(ours, known, &backups, SomeTime());
    EXPECT_FALSE(outcome.keptBoth);
    EXPECT_EQ(ReadBytes(path), ours);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(CheckedSaveTest, OverwriteKeepsTheOtherVersionAsABackup) {
    SaveMapBytes(theirs, path);
    OverwriteSave(ours, known, &backups);
    EXPECT_EQ(ReadBytes(path), ours);
    const auto kept = backups.List(path);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadBytes(kept.front().path), theirs);
}

}  // namespace
}  // namespace zelvane
