/*
 * Converts between the stored hot-key word, whose low byte is a Windows virtual-key code and whose
 * kHotKey bits mark Shift, Ctrl and Alt, and Qt's key codes. CombinationForHotKey turns a word
 * into a combination for display, and HotKeyForKeyPress turns a key press back into a word. Both
 * go through the tables below, but the directions differ. Shifted symbols and Key_Enter are read
 * only on a press, so a word always shows the unshifted key or Return.
 */
#include "dialogs/HotKeyWord.h"

#include <array>
#include <utility>

namespace zelvane {
namespace {

struct KeyPair {
    std::uint8_t vk;
    Qt::Key key;
};

// Keys outside the letter, digit, function-key and keypad ranges.
constexpr std::array kNamedKeys{
    KeyPair{0x08, Qt::Key_Backspace},  KeyPair{0x0D, Qt::Key_Return},
    KeyPair{0x13, Qt::Key_Pause},      KeyPair{0x1B, Qt::Key_Escape},
    KeyPair{0x20, Qt::Key_Space},      KeyPair{0x21, Qt::Key_PageUp},
    KeyPair{0x22, Qt::Key_PageDown},   KeyPair{0x23, Qt::Key_End},
    KeyPair{0x24, Qt::Key_Home},       KeyPair{0x25, Qt::Key_Left},
    KeyPair{0x26, Qt::Key_Up},         KeyPair{0x27, Qt::Key_Right},
    KeyPair{0x28, Qt::Key_Down},       KeyPair{0x2C, Qt::Key_Print},
    KeyPair{0x2D, Qt::Key_Insert},     KeyPair{0x2E, Qt::Key_Delete},
    KeyPair{0xBA, Qt::Key_Semicolon},  KeyPair{0xBB, Qt::Key_Equal},
    KeyPair{0xBC, Qt::Key_Comma},      KeyPair{0xBD, Qt::Key_Minus},
    KeyPair{0xBE, Qt::Key_Period},     KeyPair{0xBF, Qt::Key_Slash},
    KeyPair{0xC0, Qt::Key_QuoteLeft},  KeyPair{0xDB, Qt::Key_BracketLeft},
    KeyPair{0xDC, Qt::Key_Backslash},  KeyPair{0xDD, Qt::Key_BracketRight},
    KeyPair{0xDE, Qt::Key_Apostrophe},
};

// With Shift a US keyboard reports the shifted symbol; the key is the same.
constexpr std::array kShiftedKeys{
    KeyPair{'1', Qt::Key_Exclam},      KeyPair{'2', Qt::Key_At},
    KeyPair{'3', Qt::Key_NumberSign},  KeyPair{'4', Qt::Key_Dollar},
    KeyPair{'5', Qt::Key_Percent},     KeyPair{'6', Qt::Key_AsciiCircum},
    KeyPair{'7', Qt::Key_Ampersand},   KeyPair{'8', Qt::Key_Asterisk},
    KeyPair{'9', Qt::Key_ParenLeft},   KeyPair{'0', Qt::Key_ParenRight},
    KeyPair{0xBA, Qt::Key_Colon},      KeyPair{0xBB, Qt::Key_Plus},
    KeyPair{0xBC, Qt::Key_Less},       KeyPair{0xBD, Qt::Key_Underscore},
    KeyPair{0xBE, Qt::Key_Greater},    KeyPair{0xBF, Qt::Key_Question},
    KeyPair{0xC0, Qt::Key_AsciiTilde}, KeyPair{0xDB, Qt::Key_BraceLeft},
    KeyPair{0xDC, Qt::Key_Bar},        KeyPair{0xDD, Qt::Key_BraceRight},
    KeyPair{0xDE, Qt::Key_QuoteDbl},   KeyPair{0x0D, Qt::Key_Enter},
};

// The keypad's operators: VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE.
constexpr std::array kKeypadKeys{
    KeyPair{0x6A, Qt::Key_Asterisk}, KeyPair{0x6B, Qt::Key_Plus},  KeyPair{0x6D, Qt::Key_Minus},
    KeyPair{0x6E, Qt::Key_Period},   KeyPair{0x6F, Qt::Key_Slash},
};

// Qt key and keypad flag for a virtual-key code.
std::optional<std::pair<Qt::Key, bool>> QtKeyForVk(std::uint8_t vk) {
    // Letters and digits share their codes: Qt::Key_A is 'A' and Qt::Key_0 is '0', so the byte is
    // the Qt key.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return {{Qt::Key(vk), false}};
    // Keypad digits map to Key_0 through Key_9 with the keypad flag; for example 0x63 gives Key_3.
    if (vk >= 0x60 && vk <= 0x69) return {{Qt::Key(Qt::Key_0 + (vk - 0x60)), true}};
    // 0x70 through 0x87 give F1 through F24, since 0x87 - 0x70 is 23.
    if (vk >= 0x70 && vk <= 0x87) return {{Qt::Key(Qt::Key_F1 + (vk - 0x70)), false}};
    // Keypad operators are searched before the named keys; no code appears in both tables.
    for (const KeyPair& p : kKeypadKeys)
        if (p.vk == vk) return {{p.key, true}};
    for (const KeyPair& p : kNamedKeys)
        if (p.vk == vk) return {{p.key, false}};
    return std::nullopt;
}

std::optional<std::uint8_t> VkForQtKey(int key, bool keypad) {
    if (keypad) {
        // Keypad digits and operators are tried first, so a keypad '*' gives 0x6A, while the
        // main-keyboard Key_Asterisk falls through to the shifted table and gives '8'.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::uint8_t(0x60 + (key - Qt::Key_0));
        for (const KeyPair& p : kKeypadKeys)
            if (p.key == key) return p.vk;
    }
    // A keypad key with no keypad code, such as Key_Enter, goes on into the ordinary lookups.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return std::uint8_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return std::uint8_t(0x70 + (key - Qt::Key_F1));
    for (const KeyPair& p : kNamedKeys)
        if (p.key == key) return p.vk;
    // Shifted symbols map back to their unshifted key; for example Key_Exclam gives '1'.
    for (const KeyPair& p : kShiftedKeys)
        if (p.key == key) return p.vk;
    return std::nullopt;
}

}  // namespace

std::optional<QKeyCombination> CombinationForHotKey(std::uint16_t word) {
    const auto key = QtKeyForVk(std::uint8_t(word & 0xFF));
    // An unknown code, the empty word 0 included, gives no combination, and the control then shows
    // nothing.
    if (!key) return std::nullopt;
    Qt::KeyboardModifiers mods;
    if (word & kHotKeyShift) mods |= Qt::ShiftModifier;
    if (word & kHotKeyCtrl) mods |= Qt::ControlModifier;
    if (word & kHotKeyAlt) mods |= Qt::AltModifier;
    // The keypad flag keeps keypad keys apart from main keys with the same Qt code.
    if (key->second) mods |= Qt::KeypadModifier;
    return QKeyCombination(mods, key->first);
}

std::optional<std::uint16_t> HotKeyForKeyPress(int qtKey, Qt::KeyboardModifiers mods) {
    switch (qtKey) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_unknown:
            // A modifier pressed alone makes no hot key, so the control waits for the key that
            // follows.
            return std::nullopt;
        default:
            break;
    }
    const auto vk = VkForQtKey(qtKey, mods.testFlag(Qt::KeypadModifier));
    if (!vk) return std::nullopt;
    std::uint16_t bits = 0;
    // Meta and any other modifier are not stored.
    if (mods & Qt::ShiftModifier) bits |= kHotKeyShift;
    if (mods & Qt::ControlModifier) bits |= kHotKeyCtrl;
    if (mods & Qt::AltModifier) bits |= kHotKeyAlt;
    // Example: F5 with no modifier gives vk 0x74 plus kHotKeyAlt, shown as Alt+F5; Shift+F5 keeps
    // Shift only.
    if (bits == 0) bits = kHotKeyAlt;  // the control's default modifier
    return std::uint16_t(bits | *vk);
}

}  // namespace zelvane
