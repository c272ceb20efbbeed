#include "grid/QtColor.h"

#include <QGuiApplication>

namespace zelvane {
namespace {

// The Windows system colour indices that have a close palette role.
QPalette::ColorRole RoleOfSystemColour(int index) {
    switch (index) {
        case 4: return QPalette::Window;          // menu
        case 5: return QPalette::Base;            // window background
        case 7: return QPalette::Text;            // menu text
        case 8: return QPalette::WindowText;      // window text
        case 12: return QPalette::Dark;           // application workspace
        case 13: return QPalette::Highlight;
        case 14: return QPalette::HighlightedText;
        case 16: return QPalette::Mid;            // button shadow
        case 18: return QPalette::ButtonText;
        case 20: return QPalette::Light;          // button highlight
        case 21: return QPalette::Shadow;         // dark 3-D shadow
        case 22: return QPalette::Midlight;       // 3-D light
        case 23: return QPalette::ToolTipText;
        case 24: return QPalette::ToolTipBase;
        default: return QPalette::Button;         // 15, the button face, and the rest
    }
}

}  // namespace

QColor ToQColor(TColor colour, const QPalette& palette) {
    const auto bits = static_cast<std::uint32_t>(colour);
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        if (bits == 0xFF000000u + 17) {  // grey text
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        }
        return palette.color(QPalette::Active, RoleOfSystemColour(int(bits & 0xFF)));
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QColor ToQColor(TColor colour) { return ToQColor(colour, QGuiApplication::palette()); }

}  // namespace zelvane
