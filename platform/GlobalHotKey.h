// A system-wide hot key: a key combination that reaches the program whatever
// window has the focus. On X11 it is a passive grab on the root window.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

namespace zelvane {

// The shortcut word: low byte a Windows virtual-key code, high byte the
// modifiers (0x20 Shift, 0x40 Ctrl, 0x80 Alt; other bits ignored).
inline constexpr std::uint16_t kShortcutShift = 0x2000;
inline constexpr std::uint16_t kShortcutCtrl = 0x4000;
inline constexpr std::uint16_t kShortcutAlt = 0x8000;

enum class HotKeyResult {
    Registered,
    UnknownKey,   // the virtual-key code has no key here
    Unsupported,  // no global hot keys on this display (offscreen, Wayland without X)
    Taken,        // another program holds the combination
};

// The X keysym for a virtual-key code (letters, digits, F1-F24, keypad,
// arrows, navigation, punctuation); 0 when there is none. X11 builds only.
std::uint32_t KeysymForVirtualKey(std::uint8_t vk);

class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Replaces the current registration. On failure nothing stays registered.
    HotKeyResult Register(std::uint16_t shortcut);
    void Unregister();  // harmless when nothing is registered
    bool IsRegistered() const;

    // Platform part; defined by the file CMake picks for the platform.
    class Backend;

signals:
    // Every press of the registered combination.
    void activated();

private:
    std::unique_ptr<Backend> backend_;
    bool registered_ = false;
};

}  // namespace zelvane
