#include "platform/UserEnvironment.h"

namespace zelvane {
namespace {

// Copied as the program is loaded, before any code of its own or of Qt can
// change the environment. Qt keeps the bytes as they are.
const QProcessEnvironment startEnvironment = QProcessEnvironment::systemEnvironment();

}  // namespace

QProcessEnvironment UserEnvironment() { return WithoutStartNotice(startEnvironment); }

QProcessEnvironment WithoutStartNotice(QProcessEnvironment env) {
    env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    return env;
}

}  // namespace zelvane
