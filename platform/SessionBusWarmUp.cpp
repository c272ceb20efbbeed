#include "platform/SessionBusWarmUp.h"

#include <QDBusConnection>
#include <system_error>

namespace zelvane {

SessionBusWarmUp::SessionBusWarmUp() {
    try {
        // Qt keeps one connection to the session bus for the whole process,
        // whichever thread asked for it first.
        thread_ = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
        // No thread: the bridge connects when the first text is given.
    }
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zelvane
