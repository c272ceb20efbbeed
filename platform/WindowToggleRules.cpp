#include "platform/WindowToggleRules.h"

namespace zelvane {

WindowSteps StepsFor(WindowEvent event, WindowShowState state, bool miniToTray) {
    WindowSteps steps;
    if (event == WindowEvent::UserMinimise) {
        steps.hide = miniToTray && !state.hidden;
        return steps;
    }
    if (state.minimised) {
        // Hidden or not: back in front at its old size and place.
        steps.restoreInFront = true;
        return steps;
    }
    // Shown, covered or not, counts as shown. A window that is hidden without
    // being minimised gets minimised as well, so the next toggle restores it.
    steps.minimise = true;
    steps.hide = miniToTray;
    return steps;
}

}  // namespace zelvane
