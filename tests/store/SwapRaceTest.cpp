// Another program puts its version in place in the moment between our last
// look at the file and our file taking its place: its version is kept as a
// conflict copy and the caller is told, whichever way it got there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

namespace fs = std::filesystem;

// Serialized bytes of a map with `count` nodes. Each version here has its own count (2 at the
// start, 3 ours, 4 theirs, 5 and 6 later), so equal bytes mean the same version.
std::string CountMapBytes(int count) { return SerializeMap(*MakeMap(count), "x"); }

// Clears the moment's hook whatever the test does.
struct BeforeSwap {
    // The hook is called with each target path just before a file takes its place there. The
    // destructor's empty function removes it again, also when an ASSERT leaves the test early.
    explicit BeforeSwap(std::function<void(const std::string&)> hook) { SetBeforeSwap(hook); }
    ~BeforeSwap() { SetBeforeSwap({}); }
};

// The files in `dir` other than `path`, with their bytes.
std::map<std::string, std::string> Others(const std::string& dir, const std::string& path) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().string() != path) found[e.path().string()] = ReadBytes(e.path().string());
    return found;
}

class SwapRace : public ::testing::Test {
protected:
    // Each combination starts fresh: the folder is emptied of earlier maps and conflict copies, a
    // 2-node map is written, and `known` is filled by loading it, so the save sees the file it
    // last read.
    void Reset() {
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        SaveMapBytes(CountMapBytes(2), path);
        auto map = MakeEmptyMap();
        known = {};
        LoadMapFile(*map, path, nullptr, &known);
    }
    // Backups live in their own folder, so the only files beside the map are conflict copies or
    // temporaries. Both folders are declared before `backups` and `path`, which are built from
    // them.
    TempDir dir, backupDir;
    BackupStore backups{backupDir.path()};
    std::string path = dir.File("m.zelv");
    KnownFile known;
    const std::string ours = CountMapBytes(3), theirs = CountMapBytes(4);
};

TEST_F(SwapRace, TheirVersionArrivingDuringTheWriteIsKeptBeside) {
    struct Way {
        const char* name;
        std::function<void(const std::string& target)> arrive;
    } ways[] = {
        {"renamed into place",
         [&](const std::string& target) {
             // A new file is renamed over the target, so the path now names another file.
             WriteBytes(target + ".sync", theirs);
             ASSERT_EQ(::rename((target + ".sync").c_str(), target.c_str()), 0);
         }},
        {"deleted and made again",
         [&](const std::string& target) {
             ::unlink(target.c_str());
             WriteBytes(target, theirs);
         }},
        {"rewritten in place",
         [&](const std::string& target) {
             // Their bytes are cut or zero-padded to the target's current length, so the file
             // keeps its size and only its content and modification time change.
             std::string b = theirs.substr(0, ReadBytes(target).size());
             b.resize(ReadBytes(target).size(), '\0');
             WriteBytes(target, b);
             const struct timespec later[2] = {{UTIME_OMIT, 0}, {2000000000, 0}};
             ::utimensat(AT_FDCWD, target.c_str(), later, 0);
         }},
    };
    struct Save {
        const char* name;
        std::function<SaveOutcome()> run;
    } saves[] = {
        {"checked", [&] { return CheckedSave(ours, known, &backups); }},
        {"overwrite", [&] { return OverwriteSave(ours, known, &backups); }},
        {"keeping both", [&] { return SaveKeepingBoth(ours, known, &backups, 0); }},
        {"chosen name",
         [&] {
             // This is the form of `known` that the new-path test uses, so the save goes as one to
             // a chosen name with no file known behind it.
             known = {path, {}, 0};
             return CheckedSave(ours, known, &backups);
         }},
        {"restore",
         [&] {
             // A kept version in the backup folder holds our bytes, so the restore writes `ours`
             // to the map like the other saves.
             const std::string kept = backupDir.File("v.zelv");
             WriteBytes(kept, ours);
             return RestoreBackup(kept, known, backups);
         }},
    };
    for (const Way& way : ways) {
        for (const Save& save : saves) {
            Reset();
            std::string arrived;
            SaveOutcome outcome;
            {
                // The hook sits in its own block so it is gone before the final save below. It
                // acts only on the first call for the map path, since backups pass through it too.
                // It records what actually landed, which for a rewrite in place is not `theirs`.
                BeforeSwap hook([&](const std::string& target) {
                    if (target != path || !arrived.empty()) return;  // backups are written too
                    way.arrive(target);
                    arrived = ReadBytes(target);
                });
                outcome = save.run();
            }
            const std::string at = std::string(way.name) + ", " + save.name;
            EXPECT_EQ(ReadBytes(path), ours) << at;
            // An ASSERT failing here ends the whole test and skips the remaining combinations.
            ASSERT_FALSE(outcome.theirsKeptAt.empty()) << at << ": the user is not told";
            EXPECT_EQ(ReadBytes(outcome.theirsKeptAt), arrived) << at;
            EXPECT_NE(outcome.theirsKeptAt.find("(冲突 "), std::string::npos) << at;
            // Exactly one other file is allowed, the conflict copy; a leftover temporary file
            // would raise the count.
            EXPECT_EQ(Others(dir.path(), path).size(), 1u) << at << ": temporary files left";
            // The next save knows the file as ours and goes through.
            EXPECT_NO_THROW(CheckedSave(CountMapBytes(5), known, &backups)) << at;
            EXPECT_EQ(ReadBytes(path), CountMapBytes(5)) << at;
        }
    }
}

TEST_F(SwapRace, AFileAppearingWhereThereWasNoneIsKept) {
    const std::string fresh = dir.File("new.zelv");
    KnownFile none{fresh, {}, 0};
    BeforeSwap hook([&](const std::string& target) {
        if (target == fresh) WriteBytes(target, theirs);
    });
    const SaveOutcome outcome = CheckedSave(ours, none, &backups);
    EXPECT_EQ(ReadBytes(fresh), ours);
    ASSERT_FALSE(outcome.theirsKeptAt.empty());
    EXPECT_EQ(ReadBytes(outcome.theirsKeptAt), theirs);
}

TEST_F(SwapRace, NothingArrivingLeavesOnlyTheMap) {
    Reset();
    const SaveOutcome outcome = CheckedSave(ours, known, &backups);
    EXPECT_EQ(outcome.theirsKeptAt, "");
    EXPECT_EQ(ReadBytes(path), ours);
    EXPECT_TRUE(Others(dir.path(), path).empty());
    // A touch between look and swap is not another version.
    BeforeSwap hook([&](const std::string& target) {
        if (target != path) return;
        const struct timespec later[2] = {{UTIME_OMIT, 0}, {2000000000, 0}};
        ::utimensat(AT_FDCWD, target.c_str(), later, 0);
    });
    // `known` now describes the version just saved, so only the touched time differs from it.
    EXPECT_EQ(CheckedSave(CountMapBytes(6), known, &backups).theirsKeptAt, "");
    EXPECT_TRUE(Others(dir.path(), path).empty());
}

}  // namespace
}  // namespace zelvane
