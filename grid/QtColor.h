// The settings' colour form (0x00BBGGRR or a system colour 0xFF0000nn) as Qt colours.
#pragma once

#include <QColor>
#include <QPalette>

#include "settings/Settings.h"

namespace zelvane {

// System colours resolve through `palette` (15, the button face, is QPalette::Button).
QColor ToQColor(TColor colour, const QPalette& palette);

// The same through the application's palette.
QColor ToQColor(TColor colour);

}  // namespace zelvane
