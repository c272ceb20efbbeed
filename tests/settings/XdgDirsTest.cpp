// Where the state and data folders are, for each way the environment can be set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/XdgDirs.h"

namespace zelvane {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    std::optional<std::string> xdg;
    std::string home;
    std::string state;
    std::string data;
};

TEST(XdgDirs, FollowsTheEnvironmentAndIgnoresRelativeValues) {
    const Case cases[] = {
        {std::nullopt, "/home/u", "/home/u/.local/state", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/state", "/home/u/.local/share"},
        {"relative/dir", "/home/u/", "/home/u/.local/state", "/home/u/.local/share"},
        {"/var/x/", "/home/u", "/var/x", "/var/x"},
        {"/var/x", "/home/u", "/var/x", "/var/x"},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv state("XDG_STATE_HOME", c.xdg);
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(XdgStateHome(), c.state) << c.xdg.value_or("(unset)");
        EXPECT_EQ(XdgDataHome(), c.data) << c.xdg.value_or("(unset)");
    }
}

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
