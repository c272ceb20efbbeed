// Where the state and data folders are, for each way the environment can be set.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/XdgDirs.h"
#include "tests/settings/ScopedEnv.h"

namespace zelvane {
namespace {

// One value of xdg is set for all three XDG variables, and std::nullopt means unset, not empty.
struct Case {
    std::optional<std::string> xdg;
    std::string home;
    std::string state;
    std::string data;
    std::string config;
};

TEST(XdgDirs, FollowsTheEnvironmentAndIgnoresRelativeValues) {
    // For example, "relative/dir" is ignored for HOME "/home/u/", giving "/home/u/.local/state"
    // without a double slash, and "/var/x/" loses its trailing slash.
    const Case cases[] = {
        {std::nullopt, "/home/u", "/home/u/.local/state", "/home/u/.local/share",
         "/home/u/.config"},
        {"", "/home/u", "/home/u/.local/state", "/home/u/.local/share", "/home/u/.config"},
        {"relative/dir", "/home/u/", "/home/u/.local/state", "/home/u/.local/share",
         "/home/u/.config"},
        {"/var/x/", "/home/u", "/var/x", "/var/x", "/var/x"},
        {"/var/x", "/home/u", "/var/x", "/var/x", "/var/x"},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv state("XDG_STATE_HOME", c.xdg);
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        // The streamed value names the failing case, with "(unset)" for std::nullopt.
        EXPECT_EQ(XdgStateHome(), c.state) << c.xdg.value_or("(unset)");
        EXPECT_EQ(XdgDataHome(), c.data) << c.xdg.value_or("(unset)");
        EXPECT_EQ(XdgConfigHome(), c.config) << c.xdg.value_or("(unset)");
    }
}

// With neither HOME nor XDG_STATE_HOME set, the folder must still be absolute and end in
// "/.local/state", and ProgramFolderIn must add "/zelvane".
TEST(XdgDirs, WithoutHomeStillGivesAnAbsoluteFolder) {
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    const std::string folder = XdgStateHome();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(folder.ends_with("/.local/state")) << folder;
    EXPECT_EQ(ProgramFolderIn(folder), folder + "/zelvane");
}

}  // namespace
}  // namespace zelvane
