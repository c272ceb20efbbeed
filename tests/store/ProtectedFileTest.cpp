// Files that a save must not replace, and folders that refuse new files:
// read-only maps stay as they are, a writable map in a read-only folder is
// saved in place after a backup, links are written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/MapSave.h"
#include "support/Child.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::GiveToNobody;
using testing::MakeMap;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;

// Only a FileError is caught and turned into its message; an empty string means the save returned
// normally, and any other exception goes on to the test.
std::string ErrorOf(const std::function<void()>& save) {
    try {
        save();
    } catch (const FileError& e) {
        return e.what();
    }
    return "";
}

// Used to show that a save left nothing beside the map, such as a temporary file or a stray copy.
int EntriesIn(const std::string& folder) {
    return int(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Each test starts with a one-node map at path, its bytes kept in old, and both the folder and the
// file passed to GiveToNobody before the folder is set to 0755.
class ProtectedFile : public ::testing::Test {
protected:
    void SetUp() override {
        SaveMap(*MakeMap(1), path);
        // The bytes are read before ownership changes, so the later checks compare against what
        // was saved.
        old = ReadBytes(path);
        GiveToNobody(dir.path());
        GiveToNobody(path);
        ::chmod(dir.path().c_str(), 0755);
    }
    TempDir dir;
    std::string path = dir.File("m.zelv");
    std::string old;
    // A three-node map gives contents different from old, so a save that did write is visible in
    // the file.
    const std::string bigger = SerializeMap(*MakeMap(3, {{1, 2}, {1, 3}}), "x");
};

TEST_F(ProtectedFile, ReadOnlyMapIsNeverReplaced) {
    ::chmod(path.c_str(), 0444);
    const std::string expected = "Cannot create file \"" + path + "\". Permission denied";
    // As its owner, and as root, who could replace it but must not.
    EXPECT_EQ(RunInChild([&] { return ErrorOf([&] { SaveMapBytes(bigger, path); }); },
                         {.unprivileged = true}),
              expected);
    // The second save runs in the test process itself, and must fail with the same message as the
    // unprivileged child.
    EXPECT_EQ(ErrorOf([&] { SaveMapBytes(bigger, path); }), expected);
    EXPECT_EQ(ReadBytes(path), old);
    // One entry means the refused save left no temporary file in the folder.
    EXPECT_EQ(EntriesIn(dir.path()), 1);
}

// With the folder at 0555 no file can be created beside the map, so the save must write into the
// existing file, after a copy of its old bytes goes to a store in another folder.
TEST_F(ProtectedFile, WritableMapInReadOnlyFolderIsSavedInPlaceAfterABackup) {
    TempDir backups;
    GiveToNobody(backups.path());
    ::chmod(dir.path().c_str(), 0555);
    const std::string answer = RunInChild(
        [&] {
            BackupStore store(backups.path() + "/b");
            KnownFile known;
            auto map = MakeEmptyMap();
            // Loading fills known, which CheckedSave is then given to save over.
            LoadMapFile(*map, path, nullptr, &known);
            std::string error = ErrorOf([&] { CheckedSave(bigger, known, &store); });
            if (!error.empty()) return error;
            const auto kept = store.List(path);
            // Each failing step returns its own string, so the expectation after the child names
            // the step that failed.
            if (kept.size() != 1 || ReadBytes(kept[0].path) != old) return std::string("no backup");
            // After the save, the stamp held in known must match the file as it now is.
            return known.stamp == StampOf(path) ? std::string("saved") : std::string("stamp");
        },
        {.unprivileged = true});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(answer, "saved");
    EXPECT_EQ(ReadBytes(path), bigger);
    EXPECT_EQ(EntriesIn(dir.path()), 1) << "a temporary file was left";
    // A shorter map after a longer one leaves no bytes of the longer.
    ::chmod(dir.path().c_str(), 0555);
    // Saving the shorter old bytes over bigger in place; the exact equality afterwards shows that
    // the file was cut to the new length.
    EXPECT_EQ(RunInChild([&] { return ErrorOf([&] { SaveMapBytes(old, path); }); },
                         {.unprivileged = true}),
              "");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(ProtectedFile, ReadOnlyMapInReadOnlyFolderReportsAndStays) {
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_EQ(RunInChild([&] { return ErrorOf([&] { SaveMapBytes(bigger, path); }); },
                         {.unprivileged = true}),
              "Cannot create file \"" + path + "\". Permission denied");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(ProtectedFile, NewMapInReadOnlyFolderReportsTheFullPath) {
    ::chmod(dir.path().c_str(), 0555);
    const auto old = std::filesystem::current_path();
    // Only the child changes its working folder, so the test process keeps its own.
    const std::string answer = RunInChild(
        [&] {
            std::filesystem::current_path(dir.path());
            return ErrorOf([&] { SaveMapBytes(bigger, "new.zelv"); });
        },
        {.unprivileged = true});
    ::chmod(dir.path().c_str(), 0755);
    // The save was given a bare name, yet the message must carry the absolute path built from the
    // folder.
    EXPECT_EQ(answer, "Cannot create file \"" + dir.File("new.zelv") + "\". Permission denied");
}

TEST_F(ProtectedFile, SaveThroughLinksWritesTheTargetAndKeepsTheLink) {
    // The cases cover a relative link to an existing map, a dangling relative link, a dangling
    // absolute link and a link to another dangling link.
    struct Case {
        const char* name;
        std::string link, target;
    } cases[] = {
        {"link to a map", dir.File("to-m.zelv"), "m.zelv"},
        {"dangling link", dir.File("to-new.zelv"), "new.zelv"},
        {"dangling absolute link", dir.File("to-abs.zelv"), dir.File("abs.zelv")},
        {"link to a dangling link", dir.File("to-to-new.zelv"), "to-new2.zelv"},
    };
    // This second link is made before the loop, so saving through to-to-new.zelv must follow two
    // links and create new2.zelv.
    ASSERT_EQ(::symlink("new2.zelv", dir.File("to-new2.zelv").c_str()), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(::symlink(c.target.c_str(), c.link.c_str()), 0) << c.name;
        EXPECT_EQ(ErrorOf([&] { SaveMapBytes(bigger, c.link); }), "") << c.name;
        struct stat st {};
        // lstat does not follow the link, so this shows the link itself was kept rather than
        // replaced by a regular file.
        ASSERT_EQ(::lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
        EXPECT_EQ(ReadBytes(c.link), bigger) << c.name;
    }
    // The dangling targets now exist and hold the saved bytes.
    EXPECT_EQ(ReadBytes(dir.File("new2.zelv")), bigger);
    EXPECT_EQ(ReadBytes(dir.File("abs.zelv")), bigger);
}

TEST_F(ProtectedFile, NamedPipeOrDeviceIsNotWrittenTo) {
    const std::string fifo = dir.File("pipe.zelv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO for writing blocks until a reader appears, so the save runs in a child given
    // a seconds option of 10 rather than in the test process.
    EXPECT_EQ(
        RunInChild([&] { return ErrorOf([&] { SaveMapBytes(bigger, fifo); }); }, {.seconds = 10}),
        "Cannot create file \"" + fifo + "\". Is a named pipe, not a regular file");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    // The pipe is still a FIFO: the save did not replace it with a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zelvane
