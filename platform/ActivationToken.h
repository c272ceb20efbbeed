// The desktop's activation token on Wayland (XDG_ACTIVATION_TOKEN): a launcher
// gives it to the program it starts, and only a window activated with it may
// take the focus. A start that hands over to the running instance passes its
// token on; the running window uses it once. Plain C++.
#pragma once

#include <string>

namespace zelvane {

// The token this start was given, when it is one a message can carry; empty
// otherwise. Left in the environment: a start that goes on uses it itself.
std::string StartActivationToken();

// Puts `token` where Qt's Wayland platform takes it when a window asks to be
// activated (the environment) while the scope lives; removed after, so no
// later request or launched program sees it. Nothing for an empty token.
class ActivationTokenScope {
public:
    explicit ActivationTokenScope(const std::string& token);
    ~ActivationTokenScope();
    ActivationTokenScope(const ActivationTokenScope&) = delete;
    ActivationTokenScope& operator=(const ActivationTokenScope&) = delete;

private:
    bool set_ = false;
};

}  // namespace zelvane
