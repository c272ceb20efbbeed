// A process killed at a random moment while it saves never leaves a damaged
// file: the map on disk is always the old one or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "settings/IniFile.h"
#include "store/MapFile.h"
#include "support/TempDir.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Runs `work` forever in a child, kills it after a random pause, returns when it is gone.
template <typename Work>
void KillWhileRunning(std::mt19937& random, Work work) {
    // After fork the child loops on `work` until it is killed; it never returns to the test
    // framework.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) work();
    }
    // The pause is 500 to 20499 microseconds, so kills land at different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must have died from the signal, not stopped on its own.
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(SaveKill, MapOnDiskIsAlwaysTheOldOrTheNewOne) {
    TempDir dir;
    const std::string path = dir.File("big.zelv");
    const auto first = MakeRandomMap({.count = 1023, .seed = 1});
    const auto second = MakeRandomMap({.count = 1023, .seed = 2});
    // Both byte images are made with the same path the saves use, so they can be compared with the
    // file exactly.
    const std::string firstBytes = SerializeMap(*first, path);
    const std::string secondBytes = SerializeMap(*second, path);
    SaveMap(*first, path);
    std::mt19937 random(42);
    auto loaded = MakeEmptyMap();
    for (int round = 0; round < 25; ++round) {
        // Only the child's copy of `odd` flips, so each round the child writes the second map
        // first and then alternates.
        bool odd = false;
        KillWhileRunning(random, [&] {
            SaveMap(odd ? *first : *second, path);
            odd = !odd;
        });
        const std::string onDisk = ReadBytes(path);
        // A half-written or mixed file would match neither image.
        ASSERT_TRUE(onDisk == firstBytes || onDisk == secondBytes) << "round " << round;
        LoadReport report;
        ASSERT_NO_THROW(LoadMapFile(*loaded, path, &report));
        ASSERT_TRUE(report.repairs.empty());
    }
}

TEST(SaveKill, SettingsFileKeepsEveryKeyWhole) {
    TempDir dir;
    IniFile ini(dir.File("zelvane.ini"));
    const std::string longA(1500, 'a'), longB(1500, 'b');
    ini.WriteString("s", "FileName", longA);
    ini.WriteInteger("s", "NodeWidth", 100);
    std::mt19937 random(7);
    for (int round = 0; round < 25; ++round) {
        bool odd = false;
        KillWhileRunning(random, [&] {
            // A kill can fall between the two writes, so the keys may come from different steps.
            // Each key is checked on its own, only for being whole.
            ini.WriteString("s", "FileName", odd ? longA : longB);
            ini.WriteInteger("s", "NodeWidth", odd ? 100 : 200);
            odd = !odd;
        });
        const std::string name = ini.ReadString("s", "FileName");
        ASSERT_TRUE(name == longA || name == longB) << "round " << round;
        // The default -1 makes a lost key fail the check.
        const int width = ini.ReadInteger("s", "NodeWidth", -1);
        ASSERT_TRUE(width == 100 || width == 200) << "round " << round;
    }
}

}  // namespace
}  // namespace zelvane
