// What the tray click, the hot key and the user's minimise do to the window.
#include <gtest/gtest.h>

#include "platform/WindowToggleRules.h"

namespace zelvane {
namespace {

struct RuleCase {
    const char* what;
    WindowEvent event;
    WindowShowState state;
    bool miniToTray;
    WindowSteps steps;
};

constexpr WindowSteps kRestore{true, false, false};
constexpr WindowSteps kMinimise{false, true, false};
constexpr WindowSteps kMinimiseAndHide{false, true, true};
constexpr WindowSteps kHide{false, false, true};
constexpr WindowSteps kNothing{false, false, false};

TEST(WindowToggleRules, FollowTheStateTable) {
    const RuleCase cases[] = {
        // Shown (covered or not): the toggle minimises; hides too with minimise to tray.
        {"shown, tray off", WindowEvent::Toggle, {false, false}, false, kMinimise},
        {"shown, tray on", WindowEvent::Toggle, {false, false}, true, kMinimiseAndHide},
        // Minimised, visible on the task bar or hidden: back in front.
        {"minimised, tray off", WindowEvent::Toggle, {true, false}, false, kRestore},
        {"minimised, tray on", WindowEvent::Toggle, {true, false}, true, kRestore},
        {"minimised hidden, tray on", WindowEvent::Toggle, {true, true}, true, kRestore},
        {"minimised hidden, tray off", WindowEvent::Toggle, {true, true}, false, kRestore},
        // Hidden without being minimised: minimised, so the next toggle restores.
        {"hidden only, tray off", WindowEvent::Toggle, {false, true}, false, kMinimise},
        {"hidden only, tray on", WindowEvent::Toggle, {false, true}, true, kMinimiseAndHide},
        // The window's own minimise button.
        {"user minimise, tray on", WindowEvent::UserMinimise, {true, false}, true, kHide},
        {"user minimise, tray off", WindowEvent::UserMinimise, {true, false}, false, kNothing},
        {"user minimise, already hidden", WindowEvent::UserMinimise, {true, true}, true, kNothing},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(StepsFor(c.event, c.state, c.miniToTray), c.steps) << c.what;
    }
}

TEST(WindowToggleRules, TwoTogglesComeBackToTheStart) {
    for (bool miniToTray : {false, true}) {
        WindowShowState state{false, false};
        const WindowSteps first = StepsFor(WindowEvent::Toggle, state, miniToTray);
        state = {first.minimise, first.hide};
        const WindowSteps second = StepsFor(WindowEvent::Toggle, state, miniToTray);
        EXPECT_TRUE(second.restoreInFront) << "tray " << miniToTray;
    }
}

}  // namespace
}  // namespace zelvane
