// Qt ends a program with abort() when it cannot start its display platform
// (no display to reach, or the platform asked for is not installed): a crash,
// with a core dump and a crash report, for what is an error of the set-up.
// While a guard lives, such a fatal message ends the program with status 1
// instead, after Qt's own words and a hint of the program's.
#pragma once

#include <string>

namespace zelvane {

class DisplayStartGuard {
public:
    explicit DisplayStartGuard(std::string hint);
    ~DisplayStartGuard() { Release(); }
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

    // Qt's own handling again, once the platform is up.
    void Release();

private:
    bool active_ = false;
};

// The hint for a display that could not be started: `platformChosen` when
// the user named a platform (QT_QPA_PLATFORM or -platform).
std::string DisplayStartHint(bool platformChosen);

}  // namespace zelvane
