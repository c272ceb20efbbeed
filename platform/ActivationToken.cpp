#include "platform/ActivationToken.h"

#include <cstdlib>

#include "platform/InstanceMessage.h"

namespace zelvane {
namespace {

constexpr char kVariable[] = "XDG_ACTIVATION_TOKEN";

}  // namespace

std::string StartActivationToken() {
    const char* token = std::getenv(kVariable);
    return token && IsActivationToken(token) ? std::string(token) : std::string();
}

ActivationTokenScope::ActivationTokenScope(const std::string& token) {
    if (token.empty()) return;
    set_ = ::setenv(kVariable, token.c_str(), 1) == 0;
}

ActivationTokenScope::~ActivationTokenScope() {
    // Qt takes the token out itself when it used it; else it is spent anyway.
    if (set_) ::unsetenv(kVariable);
}

}  // namespace zelvane
