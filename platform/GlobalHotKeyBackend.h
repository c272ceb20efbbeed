// The platform part of GlobalHotKey (private to the platform layer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/GlobalHotKey.h"

namespace zelvane {

class GlobalHotKey::Backend {
public:
    virtual ~Backend() = default;
    virtual HotKeyResult Grab(std::uint16_t shortcut) = 0;
    virtual void Release() = 0;
};

// `onPress` runs on the GUI thread for every press of the grabbed combination.
std::unique_ptr<GlobalHotKey::Backend> MakeHotKeyBackend(std::function<void()> onPress);

}  // namespace zelvane
