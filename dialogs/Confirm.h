// Questions with OK and Cancel and a colour chooser, run through the window's
// Prompts so that tests answer them like any other dialog.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "settings/Settings.h"

class QWidget;

namespace zelvane {

class Prompts;

// Caption "警告", OK and Cancel; true only for OK.
bool ConfirmOkCancel(Prompts& prompts, QWidget* owner, const QString& text);

// The colour dialog started at `start`; nothing when cancelled.
std::optional<QColor> ChooseColor(Prompts& prompts, QWidget* owner, const QColor& start);

// The RGB colour as the settings and the map keep it: 0x00BBGGRR.
inline TColor ToTColor(const QColor& c) {
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace zelvane
