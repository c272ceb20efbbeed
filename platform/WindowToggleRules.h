// What the toggle (tray click, hot key) and the user's minimise do to the
// main window, decided from its show state alone.
#pragma once

namespace zelvane {

struct WindowShowState {
    bool minimised = false;  // iconic, whether or not it is also hidden
    bool hidden = false;
};

enum class WindowEvent {
    Toggle,        // tray click or hot key
    UserMinimise,  // the window's own minimise button; already minimised
};

// The steps, in this order: restore in front, or minimise and then hide.
struct WindowSteps {
    bool restoreInFront = false;
    bool minimise = false;
    bool hide = false;

    bool operator==(const WindowSteps&) const = default;
};

WindowSteps StepsFor(WindowEvent event, WindowShowState state, bool miniToTray);

}  // namespace zelvane
