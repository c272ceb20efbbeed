/*
 * Holds the platform backend, whose press callback emits activated. Register always drops the old
 * grab first, and registered_ lets Unregister release only a successful grab. A null backend makes
 * every Register return Unsupported.
 */
#include "platform/GlobalHotKey.h"

#include "platform/GlobalHotKeyBackend.h"

namespace zelvane {

GlobalHotKey::GlobalHotKey(QObject* parent)
    : QObject(parent), backend_(MakeHotKeyBackend([this] { emit activated(); })) {}

GlobalHotKey::~GlobalHotKey() { Unregister(); }

HotKeyResult GlobalHotKey::Register(std::uint16_t shortcut) {
    Unregister();
    if (!backend_) return HotKeyResult::Unsupported;
    const HotKeyResult result = backend_->Grab(shortcut);
    registered_ = result == HotKeyResult::Registered;
    return result;
}

void GlobalHotKey::Unregister() {
    if (registered_ && backend_) backend_->Release();
    registered_ = false;
}

bool GlobalHotKey::IsRegistered() const { return registered_; }

}  // namespace zelvane
