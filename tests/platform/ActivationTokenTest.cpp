// The desktop's activation token: a start passes on only what a message can
// carry; the running window has it in its environment while it comes to the
// front, and never after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ActivationToken.h"
#include "platform/InstanceMessage.h"

namespace zelvane {
namespace {

constexpr char kVariable[] = "XDG_ACTIVATION_TOKEN";

std::optional<std::string> Variable() {
    const char* value = std::getenv(kVariable);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ActivationToken, AStartPassesOnOnlyATokenAMessageCarries) {
    struct Case {
        std::optional<std::string> variable;
        std::string passed;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"kwin-42_ab.c", "kwin-42_ab.c"},
        {std::string(kMaxActivationToken, 't'), std::string(kMaxActivationToken, 't')},
        {std::string(kMaxActivationToken + 1, 't'), ""},
        {"two words", ""},
        {"\xE4\xBB\xA4\xE7\x89\x8C", ""},
    };
    for (const Case& c : cases) {
        if (c.variable)
            ::setenv(kVariable, c.variable->c_str(), 1);
        else
            ::unsetenv(kVariable);
        EXPECT_EQ(StartActivationToken(), c.passed) << c.variable.value_or("(unset)");
        EXPECT_EQ(Variable(), c.variable) << "a start that goes on needs its own token";
    }
    ::unsetenv(kVariable);
}

TEST(ActivationToken, TheScopeLendsTheTokenOnce) {
    ::unsetenv(kVariable);
    {
        ActivationTokenScope scope("t-1");
        EXPECT_EQ(Variable(), "t-1");
    }
    EXPECT_EQ(Variable(), std::nullopt);

    // A token the window's own start left is spent by the one passed on.
    ::setenv(kVariable, "own", 1);
    {
        ActivationTokenScope scope("t-2");
        EXPECT_EQ(Variable(), "t-2");
    }
    EXPECT_EQ(Variable(), std::nullopt);

    // No token passed on: the environment is left as it is.
    ::setenv(kVariable, "own", 1);
    { ActivationTokenScope scope(""); }
    EXPECT_EQ(Variable(), "own");
    ::unsetenv(kVariable);
}

}  // namespace
}  // namespace zelvane
