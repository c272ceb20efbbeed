// Saving onto a file system that is full: the error is reported and the old
// map and settings stay whole. Runs in a child with its own mount namespace and
// a 256 KiB tmpfs; skipped where that cannot be had (no root, no namespaces).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "settings/IniFile.h"
#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/TempDir.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// The child exits with this code when it cannot get its own mount namespace or tmpfs, and the
// parent turns it into a skip.
constexpr int kSkip = 77;

// What the child found; "" when everything held.
std::string CheckOnFullDisk(const std::string& dir) {
    // Both files are written while the disk still has room, and their bytes are kept to compare
    // against after the failed saves.
    const std::string map = dir + "/m.zelv", ini = dir + "/zelvane.ini";
    SaveMap(*MakeRandomMap({.count = 20, .seed = 5}), map);
    IniFile settings(ini);
    settings.WriteString("s", "FileName", "old");
    const std::string oldMap = ReadBytes(map), oldIni = ReadBytes(ini);
    {  // fill what is left
        // Writes 4096-byte blocks until a write fails, which leaves the tmpfs full; fewer than 64
        // such blocks fit in 256 KiB. Leaving the scope closes the filler.
        std::ofstream filler(dir + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    std::string problems;
    try {
        // The 200-node map needs more room than is left, so a save that reports success is itself
        // a problem.
        SaveMap(*MakeRandomMap({.count = 200, .seed = 6}), map);
        problems += "map save reported success; ";
    } catch (const FileError& e) {
        // The map's error must carry the system's text for a full device.
        if (std::string(e.what()).find("No space left on device") == std::string::npos)
            problems += std::string("map error without the reason: ") + e.what() + "; ";
    }
    try {
        settings.WriteString("s", "FileName", std::string(2000, 'n'));
        problems += "settings write reported success; ";
    } catch (const FileError& e) {
        // The settings error must match this message, naming the file, exactly.
        if (std::string(e.what()) != "Unable to write to " + ini)
            problems += std::string("settings error: ") + e.what() + "; ";
    }
    if (ReadBytes(map) != oldMap) problems += "old map changed; ";
    if (ReadBytes(ini) != oldIni) problems += "old settings changed; ";
    // Only the map, the settings file and the filler may remain; any other entry is a temporary
    // file left by a failed save.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    if (entries != 3) problems += "temporary files left behind; ";
    return problems;
}

// Runs `check(dir)` in a child where `dir`/full is a 256 KiB tmpfs of its
// own; "skip" where that cannot be had.
std::string OnPrivateTmpfs(const std::string& dir,
                           const std::function<std::string(const std::string&)>& check) {
    // The child reports its findings through this pipe, since its memory is gone once it exits.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string full = dir + "/full";
        std::filesystem::create_directory(full);
        // The child makes every mount private so the tmpfs does not propagate back to the parent,
        // then mounts 256 KiB over `full`. Any failed step means no private tmpfs is available
        // here.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(kSkip);
        std::string problems;
        try {
            problems = check(dir);
        } catch (const std::exception& e) {
            problems = std::string("unexpected: ") + e.what();
        }
        (void)!::write(pipeFds[1], problems.data(), problems.size());
        // _exit runs no destructors or exit handlers, so the child never tears down its copies of
        // the test's objects.
        _exit(0);
    }
    ::close(pipeFds[1]);
    std::string problems;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkip) return "skip";
    // A child that was killed, or that exited with any other code, counts as a failure even if it
    // wrote nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return problems;
}

// The same filling step as in CheckOnFullDisk, for any folder.
void Fill(const std::string& dir) {
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
}

// The backups' disk is full, the map's is not: the map is saved and the
// failed copy told.
TEST(FullDisk, AFullBackupDiskNeverStopsTheSave) {
    TempDir dir;
    // Only `full` is the small tmpfs, so the map is saved on the test folder while the backups go
    // onto the filled disk.
    const std::string problems = OnPrivateTmpfs(dir.path(), [](const std::string& dir) {
        const std::string map = dir + "/m.zelv";
        SaveMap(*MakeRandomMap({.count = 200, .seed = 5}), map);
        auto nodes = MakeEmptyMap();
        KnownFile known;
        LoadMapFile(*nodes, map, nullptr, &known);
        Fill(dir + "/full");
        BackupStore backups(dir + "/full/backups");
        const std::string next = SerializeMap(*MakeRandomMap({.count = 300, .seed = 6}), map);
        // `known` comes from the load above. The save must reach the map file and report the
        // backup's failure in `backupFailure`.
        const SaveOutcome outcome = CheckedSave(next, known, &backups);
        std::string found;
        if (ReadBytes(map) != next) found += "map not saved; ";
        if (outcome.backupFailure.find("No space left on device") == std::string::npos)
            found += "failure not told: " + outcome.backupFailure + "; ";
        return found;
    });
    if (problems == "skip") GTEST_SKIP() << "no private tmpfs here";
    EXPECT_EQ(problems, "");
}

TEST(FullDisk, SavesReportTheErrorAndKeepTheOldFiles) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Here the tmpfs covers the whole test folder, so the map and settings themselves sit on
        // the full disk.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(kSkip);
        std::string problems;
        try {
            problems = CheckOnFullDisk(dir.path());
        } catch (const std::exception& e) {
            problems = std::string("unexpected: ") + e.what();
        }
        (void)!::write(pipeFds[1], problems.data(), problems.size());
        _exit(0);
    }
    ::close(pipeFds[1]);
    std::string problems;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no private tmpfs here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace zelvane
