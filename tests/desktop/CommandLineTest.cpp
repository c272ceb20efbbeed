// The command line is read before Qt starts: what each form asks for, Qt's
// own options passed on, and clear errors for the rest.
#include <gtest/gtest.h>

#include <vector>

#include "shell/CommandLine.h"

namespace zelvane {
namespace {

using A = CommandLine::Action;

// Puts the program name first as argv[0] and parses against /work/dir, so "../maps/./a.zelv"
// resolves to /work/maps/a.zelv.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zelvane");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), "/work/dir");
}

TEST(CommandLine, EachFormAndItsAction) {
    const struct {
        std::vector<const char*> args;
        A action;
        const char* map;
    } cases[] = {
        {{}, A::Run, ""},
        {{"地图.zelv"}, A::Run, "/work/dir/地图.zelv"},
        {{"../maps/./a.zelv"}, A::Run, "/work/maps/a.zelv"},
        {{"/abs/a.zelv"}, A::Run, "/abs/a.zelv"},
        {{"--", "-dash.zelv"}, A::Run, "/work/dir/-dash.zelv"},
        {{"--toggle"}, A::Toggle, ""},
        {{"--show"}, A::Show, ""},
        {{"--quit"}, A::Quit, ""},
        {{"--help"}, A::Print, ""},
        {{"-h"}, A::Print, ""},
        {{"--version"}, A::Print, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = Parse(c.args);
        // The first argument in the message shows which case failed.
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(line.map, c.map);
    }
    // The version text is compared exactly, trailing newline included.
    EXPECT_EQ(Parse({"--version"}).text, "zelvane 0.91\n");
    const std::string help = Parse({"--help"}).text;
    EXPECT_NE(help.find("zelvane --toggle"), std::string::npos);  // how to bind a desktop key
    EXPECT_NE(help.find("Usage: zelvane [MAP]"), std::string::npos);
}

TEST(CommandLine, QtOptionsGoOnToQt) {
    const CommandLine line = Parse({"-platform", "offscreen", "a.zelv", "-reverse"});
    EXPECT_EQ(line.action, A::Run);
    EXPECT_EQ(line.map, "/work/dir/a.zelv");
    EXPECT_TRUE(line.qtPlatformChosen);
    // qtArgs keeps argv[0] and the Qt options in their order but not the map; -platform with its
    // value sets qtPlatformChosen.
    EXPECT_EQ(line.qtArgs,
              (std::vector<std::string>{"zelvane", "-platform", "offscreen", "-reverse"}));
    // Without -platform the flag stays false.
    EXPECT_FALSE(Parse({"a.zelv"}).qtPlatformChosen);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAHint) {
    // An unknown option, two maps, two actions, an action together with a map, and an option given
    // a value with "=" are each refused.
    const std::vector<std::vector<const char*>> bad = {
        {"--frobnicate"},     {"a.zelv", "b.zelv"}, {"--toggle", "--quit"},
        {"--show", "a.zelv"}, {"--toggle=1"}, {"--version=0"}, {"--quit=yes"},
    };
    for (const auto& args : bad) {
        const CommandLine line = Parse(args);
        EXPECT_EQ(line.action, A::Fail) << args[0];
        // Every refusal points the user to --help.
        EXPECT_NE(line.text.find("zelvane --help"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace zelvane
