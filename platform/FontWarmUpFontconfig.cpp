#include <fontconfig/fontconfig.h>

#include <system_error>

#include "platform/FontWarmUp.h"

namespace zelvane {

FontWarmUp::FontWarmUp() {
    // Fontconfig sets its configuration up once, atomically: when Qt asks
    // before this thread is done, one of the two loads is thrown away.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: Qt loads the configuration itself when it needs it.
    }
}

FontWarmUp::~FontWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zelvane
