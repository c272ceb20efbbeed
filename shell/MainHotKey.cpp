#include "shell/MainHotKey.h"

#include "platform/GlobalHotKey.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

const QString kHotKeyName = QStringLiteral("MainHotKey");

GlobalHotKey* FindHotKey(MainWindow& window) {
    return window.findChild<GlobalHotKey*>(kHotKeyName, Qt::FindDirectChildrenOnly);
}

}  // namespace

bool RegisterMainHotKey(MainWindow& window) {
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

void UnregisterMainHotKey(MainWindow& window) {
    if (GlobalHotKey* key = FindHotKey(window)) key->Unregister();
}

}  // namespace zelvane
