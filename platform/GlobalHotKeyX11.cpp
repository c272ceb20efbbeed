// X11: a passive key grab on every root window, once for each combination of
// the lock modifiers so the key works whatever locks are on. Presses are read
// from Qt's own X connection by a native event filter.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <vector>

#include "platform/GlobalHotKeyBackend.h"

namespace zelvane {
namespace {

// The modifier bit that carries `keysym` (NumLock, ScrollLock) in the server's
// modifier mapping, or 0.
std::uint16_t ModifierMaskOf(const xcb_get_modifier_mapping_reply_t* mapping,
                             xcb_key_symbols_t* syms, std::uint32_t keysym) {
    // The keycodes producing the keysym, ended by XCB_NO_SYMBOL and allocated by xcb-util, hence
    // free.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
    if (!codes || !mapping) {
        std::free(codes);
        return 0;
    }
    std::uint16_t mask = 0;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(mapping);
    const int perModifier = mapping->keycodes_per_modifier;
    // Eight rows (Shift, Lock, Control, Mod1 to Mod5) of keycodes_per_modifier slots each; the
    // first row holding one of the keycodes gives the mask. Example: NumLock in row 4 gives 1 << 4
    // = 0x10.
    for (int mod = 0; mod < 8 && !mask; ++mod) {
        for (int i = 0; i < perModifier && !mask; ++i) {
            const xcb_keycode_t code = map[mod * perModifier + i];
            // A code of 0 is an empty slot and matches nothing.
            for (const xcb_keycode_t* c = codes; code && *c != XCB_NO_SYMBOL; ++c) {
                if (*c == code) mask = static_cast<std::uint16_t>(1u << mod);
            }
        }
    }
    std::free(codes);
    return mask;
}

class X11HotKey final : public GlobalHotKey::Backend, public QAbstractNativeEventFilter {
public:
    X11HotKey(xcb_connection_t* conn, std::function<void()> onPress)
        : conn_(conn), onPress_(std::move(onPress)) {
        // One root window per screen; every grab goes on each of them.
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem;
             xcb_screen_next(&it)) {
            roots_.push_back(it.data->root);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11HotKey() override {
        Release();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    HotKeyResult Grab(std::uint16_t shortcut) override {
        const std::uint32_t keysym = KeysymForVirtualKey(shortcut & 0xFF);
        if (keysym == 0) return HotKeyResult::UnknownKey;
        xcb_key_symbols_t* syms = xcb_key_symbols_alloc(conn_);
        if (!syms) return HotKeyResult::Unsupported;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
        // Only the first keycode producing the keysym is grabbed.
        const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
        std::free(codes);
        // A null reply makes both masks 0, leaving CapsLock as the only lock bit.
        auto* mapping =
            xcb_get_modifier_mapping_reply(conn_, xcb_get_modifier_mapping(conn_), nullptr);
        const std::uint16_t numLock = ModifierMaskOf(mapping, syms, XK_Num_Lock);
        const std::uint16_t scrollLock = ModifierMaskOf(mapping, syms, XK_Scroll_Lock);
        std::free(mapping);
        xcb_key_symbols_free(syms);
        // Checked only after the frees, so nothing leaks on this return.
        if (code == XCB_NO_SYMBOL) return HotKeyResult::UnknownKey;

        modifiers_ = 0;
        if (shortcut & kShortcutShift) modifiers_ |= XCB_MOD_MASK_SHIFT;
        if (shortcut & kShortcutCtrl) modifiers_ |= XCB_MOD_MASK_CONTROL;
        // Alt is taken to be Mod1.
        if (shortcut & kShortcutAlt) modifiers_ |= XCB_MOD_MASK_1;
        keycode_ = code;
        lockMasks_ = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock | scrollLock);
        lockCombos_.clear();
        // Every subset of the lock bits (shared bits collapse to one combination).
        for (std::uint16_t subset = lockMasks_;; subset = (subset - 1) & lockMasks_) {
            lockCombos_.push_back(subset);
            if (subset == 0) break;
        }

        // Checked requests: a combination someone else holds comes back as BadAccess.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_window_t root : roots_) {
            for (std::uint16_t locks : lockCombos_) {
                // Asynchronous modes so neither keyboard nor pointer freezes during the grab.
                cookies.push_back(xcb_grab_key_checked(conn_, 0, root, modifiers_ | locks, keycode_,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        bool refused = false;
        for (xcb_void_cookie_t cookie : cookies) {
            // Each check waits for that request's outcome; an error comes back allocated, hence
            // free.
            if (xcb_generic_error_t* error = xcb_request_check(conn_, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        // Set before Release, so Release ungrabs the combinations that did succeed.
        grabbed_ = true;
        if (refused) {
            Release();  // a partial grab would only work with some locks on
            return HotKeyResult::Taken;
        }
        return HotKeyResult::Registered;
    }

    void Release() override {
        if (!grabbed_) return;
        for (xcb_window_t root : roots_) {
            for (std::uint16_t locks : lockCombos_)
                xcb_ungrab_key(conn_, keycode_, root, modifiers_ | locks);
        }
        // Ungrabs are unchecked and await no reply, so flushing sends them now.
        xcb_flush(conn_);
        grabbed_ = false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!grabbed_ || eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The high bit only marks a sent event; masking it lets those match too.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        constexpr std::uint16_t kKeyModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                                XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 |
                                                XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
        // Lock bits are ignored, so a press with CapsLock or NumLock on still matches. An extra
        // modifier held means no match.
        const std::uint16_t held = press->state & kKeyModifiers & ~lockMasks_;
        if (press->detail != keycode_ || held != modifiers_) return false;
        bool onRoot = false;
        // Only events reported to a root window, where the grab was made.
        for (xcb_window_t root : roots_) onRoot = onRoot || press->event == root;
        if (!onRoot) return false;
        onPress_();
        // True consumes the event, so Qt does not handle it further.
        return true;
    }

private:
    xcb_connection_t* conn_;
    std::function<void()> onPress_;
    std::vector<xcb_window_t> roots_;
    std::vector<std::uint16_t> lockCombos_;
    std::uint16_t modifiers_ = 0;
    std::uint16_t lockMasks_ = 0;
    xcb_keycode_t keycode_ = 0;
    bool grabbed_ = false;
};

}  // namespace

std::unique_ptr<GlobalHotKey::Backend> MakeHotKeyBackend(std::function<void()> onPress) {
    auto* app = qGuiApp;
    // Null before a QGuiApplication exists; GlobalHotKey then reports Unsupported.
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;  // not on X (offscreen, Wayland)
    return std::make_unique<X11HotKey>(x11->connection(), std::move(onPress));
}

}  // namespace zelvane
