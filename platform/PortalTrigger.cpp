// Shortcut words as the portal's trigger text: modifiers, then the key's
// XKB keysym name ("CTRL+SHIFT+a", "ALT+F5").
#include <xkbcommon/xkbcommon.h>

#include "platform/GlobalHotKey.h"
#include "platform/PortalShortcuts.h"

namespace zelvane {

QString PortalTriggerFor(unsigned shortcut) {
    const std::uint32_t keysym = KeysymForVirtualKey(static_cast<std::uint8_t>(shortcut & 0xFF));
    char name[64];
    if (keysym == 0 || xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
    QString text;
    if (shortcut & kShortcutShift) text += QStringLiteral("SHIFT+");
    if (shortcut & kShortcutCtrl) text += QStringLiteral("CTRL+");
    if (shortcut & kShortcutAlt) text += QStringLiteral("ALT+");
    return text + QString::fromLatin1(name);
}

}  // namespace zelvane
