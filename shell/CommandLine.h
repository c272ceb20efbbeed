// The program's command line, read before anything of Qt starts, so that
// --help and --version work without a display. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace zelvane {

struct CommandLine {
    enum class Action { Run, Toggle, Show, Quit, Print, Fail };
    Action action = Action::Run;
    std::string map;                  // Run: the map to open, absolute (native); may be empty
    std::string text;                 // Print: what to print; Fail: the error
    std::vector<std::string> qtArgs;  // the program name and the options meant for Qt
    bool qtPlatformChosen = false;    // "-platform" was given
};

// Reads `argv`; a relative MAP is made absolute against `workingDir`.
CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& workingDir);

// The help text (also what --help prints).
std::string HelpText();

}  // namespace zelvane
