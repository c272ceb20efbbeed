// Work the first frame does not show waits until that frame is on the screen.
#pragma once

#include <functional>

class QWidget;

namespace zelvane {

// Runs `then` once: after `widget` has painted for the first time and that
// paint has reached the screen, or after a second should it never paint (a
// window that is never exposed still gets its tray icon, hot key and channel
// for other starts).
void AfterFirstPaint(QWidget& widget, std::function<void()> then);

}  // namespace zelvane
