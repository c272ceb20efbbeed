#include "shell/MainHotKey.h"

#include <cstdio>
#include <cstdlib>

#include "platform/GlobalHotKey.h"
#include "platform/PortalShortcuts.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

const QString kHotKeyName = QStringLiteral("MainHotKey");
const QString kPortalName = QStringLiteral("MainHotKeyPortal");

GlobalHotKey* FindHotKey(MainWindow& window) {
    return window.findChild<GlobalHotKey*>(kHotKeyName, Qt::FindDirectChildrenOnly);
}

PortalShortcuts* FindPortal(MainWindow& window) {
    return window.findChild<PortalShortcuts*>(kPortalName, Qt::FindDirectChildrenOnly);
}

// On a Wayland session an X11 grab sees keys only while an X window has the
// focus: the desktop portal's shortcut is asked for first.
bool OnWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

HotKeyResult GrabKey(MainWindow& window) {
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
    return key->Register(window.Config().HotKey);
}

void BindPortal(MainWindow& window, PortalShortcuts& portal) {
    if (window.Config().HotKey == 0) return portal.Close();  // the hot key is off
    portal.Bind(QStringLiteral("toggle"), QStringLiteral("显示或隐藏 Zelvane 窗口"),
                PortalTriggerFor(window.Config().HotKey));
}

// The portal's answer: where it has no shortcut for us, the X11 grab, and a
// word on the terminal of how to get one from the desktop instead.
void PortalAnswered(MainWindow& window, bool ok, const QString& why) {
    if (ok || window.Config().HotKey == 0) return;
    const char* x11 = "";
    switch (GrabKey(window)) {
        case HotKeyResult::Registered:
            x11 = ", the X11 hot key works only while an X11 window has the focus";
            break;
        case HotKeyResult::Unsupported:
            x11 = " and there is no X11 hot key on a Wayland display";
            break;
        case HotKeyResult::UnknownKey:
            x11 = " and the key has no X11 hot key";
            break;
        case HotKeyResult::Taken:
            x11 = " and the X11 hot key is held by another program";
            break;
    }
    std::fprintf(stderr,
                 "zelvane: no global hot key from the desktop portal (%s)%s; bind the command "
                 "\"zelvane --toggle\" to a key in the desktop's keyboard settings\n",
                 qPrintable(why), x11);
}

void StartPortal(MainWindow& window) {
    auto* portal = new PortalShortcuts(QDBusConnection::sessionBus(), &window);
    portal->setObjectName(kPortalName);
    QObject::connect(portal, &PortalShortcuts::activated, &window,
                     [&window] { ToggleMainWindow(window); });
    QObject::connect(portal, &PortalShortcuts::bound, &window,
                     [&window](bool ok, const QString& why) { PortalAnswered(window, ok, why); });
    BindPortal(window, *portal);
}

// The window registers its hot key once its first frame is up, so the
// session bus and the portal's round trips never delay that frame.
void RegisterThroughPortal(MainWindow& window) {
    if (PortalShortcuts* portal = FindPortal(window)) return BindPortal(window, *portal);
    StartPortal(window);
}

}  // namespace

bool RegisterMainHotKey(MainWindow& window) {
    if (OnWayland()) {
        RegisterThroughPortal(window);
        return true;
    }
    return GrabKey(window) == HotKeyResult::Registered;
}

void UnregisterMainHotKey(MainWindow& window) {
    if (GlobalHotKey* key = FindHotKey(window)) key->Unregister();
}

}  // namespace zelvane
