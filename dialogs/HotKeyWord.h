// The hot key's shortcut word (low byte a Windows virtual-key code, high byte
// 0x20 Shift, 0x40 Ctrl, 0x80 Alt) and Qt's key combinations.
#pragma once

#include <QKeyCombination>
#include <cstdint>
#include <optional>

namespace zelvane {

inline constexpr std::uint16_t kHotKeyShift = 0x2000;
inline constexpr std::uint16_t kHotKeyCtrl = 0x4000;
inline constexpr std::uint16_t kHotKeyAlt = 0x8000;

// The combination a word stands for; nothing for a key code without a Qt key.
std::optional<QKeyCombination> CombinationForHotKey(std::uint16_t word);

// The word for a pressed key (Qt key, keypad flag in `mods`); a key without
// Shift, Ctrl or Alt gets Alt. Nothing for a modifier alone or a key without code.
std::optional<std::uint16_t> HotKeyForKeyPress(int qtKey, Qt::KeyboardModifiers mods);

}  // namespace zelvane
