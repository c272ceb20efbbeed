// The program started where its display cannot be: an error status and a
// hint on the terminal, never Qt's abort() with its core dump, never a hang.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>

namespace zelvane {
namespace {

struct Outcome {
    int status = -1;  // exit status, or 128 + the signal
    std::string said;
};

// Runs the program through the shell with `settings` (environment and
// arguments), in a fresh home and runtime folder, ended if it hangs.
Outcome RunProgram(const std::string& settings) {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    const std::string command =
        "cd " + home + " && mkdir -m 700 run && timeout -s KILL 30 env -u DISPLAY -u " +
        "WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME " +
        "-u XDG_CACHE_HOME HOME=" + home +
        " XDG_RUNTIME_DIR=" + home + "/run " + settings + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    Outcome outcome;
    if (!pipe) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.said.append(buffer, n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    return outcome;
}

TEST(DisplayStart, NoDisplayEndsWithAnErrorAndAHint) {
    const struct {
        std::string settings;
        std::string named;  // in Qt's words
        std::string hint;   // in the program's
    } cases[] = {
        {"QT_QPA_PLATFORM=nosuchplatform " ZELVANE_PROGRAM, "\"nosuchplatform\"",
         "chosen with QT_QPA_PLATFORM or -platform"},
        {ZELVANE_PROGRAM " -platform nosuchplatform", "\"nosuchplatform\"",
         "chosen with QT_QPA_PLATFORM or -platform"},
        // A Wayland desktop without XWayland: the program does not pick
        // Wayland itself, and says what it needs.
        {"WAYLAND_DISPLAY=wayland-nowhere " ZELVANE_PROGRAM, "\"xcb\"",
         "DISPLAY is not set); on a Wayland desktop the program needs XWayland"},
        {"DISPLAY=/nonexistent/x:0 " ZELVANE_PROGRAM, "\"xcb\"",
         "cannot be shown on the X11 display \"/nonexistent/x:0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const Outcome outcome = RunProgram(c.settings);
        EXPECT_EQ(outcome.status, 1) << outcome.said;  // 134 after abort(), 137 after a hang
        EXPECT_NE(outcome.said.find(c.named), std::string::npos) << outcome.said;
        EXPECT_NE(outcome.said.find("zelvane: "), std::string::npos) << outcome.said;
        EXPECT_NE(outcome.said.find(c.hint), std::string::npos) << outcome.said;
    }
}

}  // namespace
}  // namespace zelvane
