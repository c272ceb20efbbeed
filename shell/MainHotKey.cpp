#include "shell/MainHotKey.h"

#include "platform/GlobalHotKey.h"
#include "shell/MainForm.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

const QString kHotKeyName = QStringLiteral("MainHotKey");

GlobalHotKey* FindHotKey(TMForm& form) {
    return form.findChild<GlobalHotKey*>(kHotKeyName, Qt::FindDirectChildrenOnly);
}

}  // namespace

bool RegisterMainHotKey(TMForm& form) {
    GlobalHotKey* key = FindHotKey(form);
    if (!key) {
        key = new GlobalHotKey(&form);
        key->setObjectName(kHotKeyName);
        // Queued: the press is read inside X event processing; the toggle
        // runs after it, as any other message of the loop.
        QObject::connect(
            key, &GlobalHotKey::activated, &form, [&form] { TrayIcon1Click(form); },
            Qt::QueuedConnection);
    }
    return key->Register(form.Config().HotKey) == HotKeyResult::Registered;
}

void UnregisterMainHotKey(TMForm& form) {
    if (GlobalHotKey* key = FindHotKey(form)) key->Unregister();
}

}  // namespace zelvane
