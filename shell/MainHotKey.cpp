#include "shell/MainHotKey.h"

#include <cstdlib>

#include "platform/GlobalHotKey.h"
#include "platform/PortalShortcuts.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

const QString kHotKeyName = QStringLiteral("MainHotKey");

GlobalHotKey* FindHotKey(MainWindow& window) {
    return window.findChild<GlobalHotKey*>(kHotKeyName, Qt::FindDirectChildrenOnly);
}

// On a Wayland session an X11 grab sees keys only while an X window has the
// focus: the desktop portal's shortcut is asked for first.
bool OnWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

bool GrabKey(MainWindow& window);

void BindThroughPortal(MainWindow& window) {
    auto* portal = window.findChild<PortalShortcuts*>(QString(), Qt::FindDirectChildrenOnly);
    if (!portal) {
        portal = new PortalShortcuts(QDBusConnection::sessionBus(), &window);
        QObject::connect(portal, &PortalShortcuts::activated, &window,
                         [&window] { ToggleMainWindow(window); });
        QObject::connect(portal, &PortalShortcuts::bound, &window, [&window](bool ok) {
            if (!ok) GrabKey(window);  // no portal here: the X11 grab
        });
    }
    portal->Bind(QStringLiteral("toggle"), QStringLiteral("显示或隐藏 Zelvane 窗口"),
                 PortalTriggerFor(window.Config().HotKey));
}

}  // namespace

bool RegisterMainHotKey(MainWindow& window) {
    if (OnWayland()) {
        BindThroughPortal(window);
        return true;
    }
    return GrabKey(window);
}

namespace {

bool GrabKey(MainWindow& window) {
    GlobalHotKey* key = FindHotKey(window);
    if (!key) {
        key = new GlobalHotKey(&window);
        key->setObjectName(kHotKeyName);
        // Queued: the press is read inside X event processing; the toggle
        // runs after it, as any other message of the loop.
        QObject::connect(
            key, &GlobalHotKey::activated, &window, [&window] { ToggleMainWindow(window); },
            Qt::QueuedConnection);
    }
    return key->Register(window.Config().HotKey) == HotKeyResult::Registered;
}

}  // namespace

void UnregisterMainHotKey(MainWindow& window) {
    if (GlobalHotKey* key = FindHotKey(window)) key->Unregister();
}

}  // namespace zelvane
