// The main window's toggle between restored in front and minimised (hidden
// too with minimise to tray), and the hiding of a window the user minimises.
#pragma once

#include <functional>

class QWidget;

namespace zelvane {

// Runs the toggle on `window`.
void ToggleWindow(QWidget& window, bool miniToTray);

// Restores `window` from minimised or hidden and asks for it to come in front.
void RestoreInFront(QWidget& window);

// A window hidden because it was minimised comes back minimised, on the task
// bar (say, when the tray that held it goes away). False when it was not hidden so.
bool ShowHiddenOnTaskBar(QWidget& window);

// From now on, when the user minimises `window` and `miniToTray()` says so,
// the window is also hidden (it leaves the task bar).
void WatchMinimiseToTray(QWidget& window, std::function<bool()> miniToTray);

// Asks the window manager to make `window` the active window; nothing where
// the platform has no such request. Defined per platform.
void RequestForeground(QWidget& window);

// Whether the window manager minimises windows when asked. Some do not (the
// X window manager of weston, for one): there a toggle hides the window
// instead, or it would stay on the screen. Defined per platform.
bool WindowManagerMinimises();

}  // namespace zelvane
