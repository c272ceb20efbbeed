// Placing a top-level window so that all of it, title bar included, lies in
// the screen's free area (the screen less panels and docks), at any scale.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace zelvane {

// The client-area geometry for a window that would like `wanted` (its client
// size) on a screen whose free area is `available`, `frame` being what the
// window manager puts around the client area. The window is made smaller
// when it must be, never below `minimum`; it is centred in the free area, and
// its frame's top-left corner, where the title bar is, always lies inside it.
// All in logical pixels.
QRect FitOnScreen(const QSize& wanted, const QSize& minimum, const QRect& available,
                  const QMargins& frame);

// The frame the window manager is expected to add before it has said: a
// title bar and thin borders, in device pixels turned into logical ones.
QMargins ExpectedFrame(qreal devicePixelRatio);

// Gives `window` (not yet shown) its place on its screen by FitOnScreen with
// ExpectedFrame, and once the window manager has framed it after its first
// show, places it again if the real frame sticks out. Later moves by the user
// are left alone. `wanted` defaults to the window's size.
void PlaceOnScreen(QWidget& window, QSize wanted = {});

}  // namespace zelvane
