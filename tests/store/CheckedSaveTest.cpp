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

TEST_F(CheckedSaveTest, AnOverwriteSoonAfterASaveStillKeepsTheOtherVersion) {
    CheckedSave(ours, known, &backups);  // the session's copy is made now
    SaveMapBytes(theirs, path);
    OverwriteSave(SerializeMap(*MakeMap(1), "x"), known, &backups);
    bool kept = false;
    for (const Backup& b : backups.List(path)) kept = kept || ReadBytes(b.path) == theirs;
    EXPECT_TRUE(kept) << "the other program's version is gone";
}

// The user chose to overwrite while no backup can be made (home disk full
// or read-only): the other program's version stays beside the map.
TEST_F(CheckedSaveTest, AnOverwriteWithoutABackupKeepsTheOtherVersionBeside) {
    const std::string blocked = backupDir.File("blocked");
    WriteBytes(blocked, "a file where the folder should be");
    BackupStore unwritable{blocked + "/backups"};
    SaveMapBytes(theirs, path);
    const SaveOutcome outcome = OverwriteSave(ours, known, &unwritable);
    EXPECT_EQ(ReadBytes(path), ours);
    ASSERT_FALSE(outcome.theirsKeptAt.empty()) << "the other program's version is gone";
    EXPECT_EQ(std::filesystem::path(outcome.theirsKeptAt).parent_path(),
              std::filesystem::path(path).parent_path());
    EXPECT_EQ(ReadBytes(outcome.theirsKeptAt), theirs);
    EXPECT_NE(outcome.backupFailure, "");
}

// Names up to the file system's limit: the temporary file, the copy beside
// and the backups all fit.
TEST_F(CheckedSaveTest, LongestNamesSave) {
    std::string chinese;
    for (int i = 0; i < 83; ++i) chinese += "图";  // 249 bytes, 254 with ".zelv"
    struct Case {
        const char* name;
        std::string title;
    } cases[] = {
        {"83 Chinese characters", chinese},
        {"250 ASCII bytes", std::string(250, 'a')},
        {"249 ASCII bytes", std::string(249, 'b')},
        {"mixed, at the limit", "c" + chinese},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File(c.title + ".zelv");
        ASSERT_LE(c.title.size() + 5, 255u) << c.name;
        KnownFile chosen{file, {}, 0};
        ASSERT_NO_THROW(CheckedSave(ours, chosen, &backups)) << c.name;
        EXPECT_EQ(ReadBytes(file), ours) << c.name;
        ASSERT_NO_THROW(CheckedSave(theirs, chosen, &backups)) << c.name;
        EXPECT_NE(backups.BackUpNow(file), "") << c.name;
        EXPECT_EQ(backups.List(file).size(), 1u) << c.name;
        SaveMapBytes(ours, file);  // another program
        SaveOutcome beside;
        ASSERT_NO_THROW(beside = SaveKeepingBoth(theirs, chosen, &backups, SomeTime())) << c.name;
        EXPECT_TRUE(beside.keptBoth) << c.name;
        EXPECT_EQ(ReadBytes(beside.besidePath), theirs) << c.name;
        EXPECT_LE(std::filesystem::path(beside.besidePath).filename().string().size(), 255u);
    }
}

// A map opened through a link is the file the link leads to: saved there,
// not seen as changed by its own saves, and backed up as that one file.
TEST_F(CheckedSaveTest, MapsOpenedThroughALink) {
    std::filesystem::create_directory(dir.File("real"));
    std::filesystem::create_symlink("real/c.zelv", dir.File("c-link.zelv"));
    struct Case {
        const char* name;
        std::string linkTo, real;
    } cases[] = {
        {"absolute link", dir.File("real/a.zelv"), dir.File("real/a.zelv")},
        {"relative link", "real/b.zelv", dir.File("real/b.zelv")},
        {"link to a link", dir.File("c-link.zelv"), dir.File("real/c.zelv")},
    };
    const std::string first = SerializeMap(*MakeMap(1), "x");
    for (const Case& c : cases) {
        SaveMapBytes(first, c.real);
        const std::string link = dir.File(std::string(c.name) + ".zelv");
        std::filesystem::create_symlink(c.linkTo, link);
        auto map = MakeEmptyMap();
        KnownFile viaLink;
        LoadMapFile(*map, link, nullptr, &viaLink);
        for (int i = 2; i <= 4; ++i) {
            const std::string bytes = SerializeMap(*MakeMap(i), "x");
            ASSERT_NO_THROW(CheckedSave(bytes, viaLink, &backups)) << c.name << ", save " << i;
            EXPECT_EQ(ReadBytes(c.real), bytes) << c.name;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        const auto kept = backups.List(link);
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(ReadBytes(kept[0].path), first) << c.name;
        // The file behind the link lists the same versions.
        EXPECT_EQ(backups.List(c.real).size(), 1u) << c.name;
    }
    // A link that leads nowhere yet: the save makes its target.
    const std::string dangling = dir.File("dangling.zelv");
    std::filesystem::create_symlink("real/later.zelv", dangling);
    KnownFile fresh{dangling, {}, 0};
    const SaveOutcome outcome = CheckedSave(ours, fresh, &backups);
    EXPECT_EQ(outcome.backupFailure, "");
    EXPECT_EQ(ReadBytes(dir.File("real/later.zelv")), ours);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
}

// A name the user chose (a new map, "save as") replaces what is there only
// after keeping it, whatever the backups' spacing: in the backups, or beside
// the file when they cannot take it.
TEST_F(CheckedSaveTest, ANameChosenByTheUserKeepsWhatWasThereFirst) {
    WriteBytes(backupDir.File("blocked"), "a file where the folder should be");
    for (const bool backupsWork : {true, false}) {
        SCOPED_TRACE(backupsWork ? "in the backups" : "beside the file");
        BackupStore store{backupsWork ? backupDir.File("store") : backupDir.File("blocked/store")};
        KnownFile first = known;
        CheckedSave(ours, first, &store);  // the session's first write: its backup is made now
        SaveMapBytes(theirs, path);        // then another program's version
        KnownFile chosen{path, {}, 0};
        const SaveOutcome outcome = CheckedSave(ours, chosen, &store);
        EXPECT_EQ(ReadBytes(path), ours);
        if (backupsWork) {
            bool kept = false;
            for (const Backup& b : store.List(path)) kept |= ReadBytes(b.path) == theirs;
            EXPECT_TRUE(kept) << "their version is not in the backups";
        } else {
            ASSERT_FALSE(outcome.theirsKeptAt.empty());
            EXPECT_EQ(ReadBytes(outcome.theirsKeptAt), theirs);
            std::filesystem::remove(outcome.theirsKeptAt);
        }
        SaveMapBytes(ReadBytes(path), path);
        auto map = MakeEmptyMap();
        LoadMapFile(*map, path, nullptr, &known);
    }
}

// Backups that cannot be written never stop the save; the user hears of it
// once, and again only after a copy worked in between.
TEST_F(CheckedSaveTest, ABackupThatFailsIsToldOnceAndTheMapIsSaved) {
    const std::string blocked = backupDir.File("blocked");
    WriteBytes(blocked, "a file where the folder should be");
    BackupStore unwritable{blocked + "/backups"};
    const SaveOutcome first = CheckedSave(ours, known, &unwritable);
    EXPECT_EQ(ReadBytes(path), ours);
    EXPECT_NE(first.backupFailure.find(blocked), std::string::npos) << first.backupFailure;
    SaveMapBytes(theirs, path);
    const SaveOutcome second = OverwriteSave(ours, known, &unwritable);
    EXPECT_EQ(ReadBytes(path), ours);
    EXPECT_EQ(second.backupFailure, "") << "told twice";
    std::filesystem::remove(blocked);
    SaveMapBytes(theirs, path);
    EXPECT_EQ(OverwriteSave(ours, known, &unwritable).backupFailure, "");
    std::filesystem::remove_all(blocked);
    WriteBytes(blocked, "blocked again");
    SaveMapBytes(theirs, path);
    EXPECT_NE(OverwriteSave(ours, known, &unwritable).backupFailure, "") << "a new failure untold";
}

}  // namespace
}  // namespace zelvane
