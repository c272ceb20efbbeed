/*
 * Tests FindRunPaths, which takes the program's folder and an InstallLayout and chooses the
 * resource, module, data and settings locations, plus AbsoluteMapPath and FolderOf. ScopedEnv sets
 * or clears HOME and the XDG variables for one test, and TempDir holds the program trees. The
 * results are checked to depend only on the program folder, the environment and what lies beside
 * the program, never on the working directory. A settings file beside the program is used only if
 * it is a writable file, which makes the run portable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "codec/Gb18030.h"
#include "settings/RunPaths.h"
#include "settings/Settings.h"
#include "tests/settings/ScopedEnv.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteText;

// Both paths are relative to the program folder, so /usr/bin gives /usr/share/zelvane and
// /usr/lib/zelvane.
const InstallLayout kLayout{"../share/zelvane", "../lib/zelvane"};

TEST(RunPaths, RunTimeFilesBesideProgramOrInDataFolder) {
    TempDir root;
    fs::create_directories(root.File("build/shell/res"));
    fs::create_directories(root.File("usr/bin"));
    ScopedEnv home("HOME", root.File("home"));
    // The build folder has res beside the program, so resources and modules are taken from the
    // program folder itself; the trailing slash is dropped.
    const RunPaths build = FindRunPaths(root.File("build/shell/"), kLayout);
    EXPECT_EQ(build.programDir, root.File("build/shell"));
    EXPECT_EQ(build.resourceDir, root.File("build/shell"));
    EXPECT_EQ(build.moduleDir, root.File("build/shell"));
    // Without res beside it, the layout paths are joined and normalised: usr/bin plus
    // ../share/zelvane gives usr/share/zelvane.
    const RunPaths installed = FindRunPaths(root.File("usr/bin"), kLayout);
    EXPECT_EQ(installed.resourceDir, root.File("usr/share/zelvane"));
    EXPECT_EQ(installed.moduleDir, root.File("usr/lib/zelvane"));
}

TEST(RunPaths, NothingDependsOnTheWorkingDirectory) {
    TempDir program, elsewhere;
    // This folder holds both res and a settings file, so a lookup relative to the working
    // directory would give different answers after chdir.
    fs::create_directories(elsewhere.File("res"));  // would mislead a lookup from here
    WriteText(elsewhere.File(kSettingsFileName), "");
    ScopedEnv home("HOME", elsewhere.File("home"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    const RunPaths before = FindRunPaths(program.Path(), kLayout);
    ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
    const RunPaths after = FindRunPaths(program.Path(), kLayout);
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(after.resourceDir, before.resourceDir);
    EXPECT_EQ(after.settingsFile, before.settingsFile);
    EXPECT_FALSE(after.portable);
    // The resource folder comes from the layout, normalised from program/../share/zelvane.
    EXPECT_EQ(after.resourceDir,
              fs::path(program.Path() + "/../share/zelvane").lexically_normal().string());
}

TEST(RunPaths, SettingsBesideProgramOnlyWhenWritable) {
    TempDir dir;
    const std::string program = dir.File("prog");
    fs::create_directories(program);
    const std::string beside = program + "/" + kSettingsFileName;
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    const std::string xdg = "/cfg/zelvane/zelvane.ini";

    // With nothing beside the program, settings go to XDG_CONFIG_HOME/zelvane/zelvane.ini.
    EXPECT_EQ(FindRunPaths(program, kLayout).settingsFile, xdg);  // none there
    WriteText(beside, "[常规]\n");
    RunPaths paths = FindRunPaths(program, kLayout);
    EXPECT_TRUE(paths.portable);
    EXPECT_EQ(paths.settingsFile, beside);
    // A read-only file (an installed copy, a read-only medium) is not used.
    ASSERT_EQ(chmod(beside.c_str(), 0444), 0);
    // Both folders are opened to others so the unprivileged child can see the file and learn that
    // it may not write it.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);  // the unprivileged check can look
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    EXPECT_EQ(test::RunUnprivileged([&] { return FindRunPaths(program, kLayout).settingsFile; }),
              xdg);
    // Nor a folder of that name.
    fs::remove(beside);
    // A folder carrying the settings file's name is not taken as settings either.
    fs::create_directories(beside);
    EXPECT_EQ(FindRunPaths(program, kLayout).settingsFile, xdg);
}

TEST(RunPaths, SettingsAndDataInTheXdgFolders) {
    TempDir program;
    ScopedEnv home("HOME", "/home/u");
    // XDG_CONFIG_HOME is unset, so HOME/.config is used; XDG_DATA_HOME's trailing slash is dropped
    // in dataDir.
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", "/d/");
    const RunPaths paths = FindRunPaths(program.Path(), kLayout);
    EXPECT_EQ(paths.settingsFile, "/home/u/.config/zelvane/zelvane.ini");
    EXPECT_EQ(paths.dataDir, "/d/zelvane");
    EXPECT_FALSE(paths.portable);
}

TEST(RunPaths, MapPathsMadeAbsolute) {
    const std::string gbName = Utf8ToGb18030("地图.zelv");
    struct Case {
        std::string fileName, base, want;
    } cases[] = {
        {"", "/x", ""},
        {"/a/b.zelv", "/x", "/a/b.zelv"},
        {"b.zelv", "/x/y", "/x/y/b.zelv"},
        {"./b.zelv", "/x/y/", "/x/y/b.zelv"},
        {"../b.zelv", "/x/y", "/x/b.zelv"},
        {"/a/./c/../b.zelv", "/x", "/a/b.zelv"},
        // The base is a native (UTF-8) folder; the result is map bytes.
        {gbName, "/数据", Utf8ToGb18030("/数据/地图.zelv")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteMapPath(c.fileName, c.base), c.want) << c.fileName << " in " << c.base;
}

TEST(RunPaths, FolderOfAPath) {
    // A file in the root gives "/" and a bare name gives ".".
    EXPECT_EQ(FolderOf("/a/b/c.ini"), "/a/b");
    EXPECT_EQ(FolderOf("/c.ini"), "/");
    EXPECT_EQ(FolderOf("c.ini"), ".");
}

}  // namespace
}  // namespace zelvane
