// The windows a main window owns (its dialogs, the read-me window) leave the
// screen and come back with it when it is toggled.
#pragma once

class QWidget;

namespace zelvane {

// Takes away every visible top-level window whose parent chain leads to
// `main`: a modal dialog is minimised (hiding it would end it, as if
// cancelled), any other window is hidden. Remembers what it took.
void PutAwayOwnedWindows(QWidget& main);

// Shows again what PutAwayOwnedWindows took, in front of `main`.
void BringBackOwnedWindows(QWidget& main);

}  // namespace zelvane
