#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

#include "platform/FontWarmUp.h"

namespace zelvane {

FontWarmUp::FontWarmUp() {
    // Fontconfig sets its configuration up once, atomically: when Qt asks
    // before this thread is done, one of the two loads is thrown away.
    std::promise<void> loaded;
    try {
        done_ = loaded.get_future().share();
        thread_ = std::thread([loaded = std::move(loaded)]() mutable {
            FcInit();
            loaded.set_value();
        });
    } catch (const std::system_error&) {
        // No thread: Qt loads the configuration itself when it needs it.
        done_ = {};
    }
}

FontWarmUp::~FontWarmUp() {
    if (thread_.joinable()) thread_.join();
}

void FontWarmUp::Wait() {
    if (done_.valid()) done_.wait();
}

QtFontListWarmUp::QtFontListWarmUp(FontWarmUp& configuration) {
    try {
        thread_ = std::thread([&configuration] {
            configuration.Wait();  // fontconfig's own set-up first, done once
            QFontDatabase::families();
        });
    } catch (const std::system_error&) {
        // No thread: Qt fills its list when the window first measures text.
    }
}

QtFontListWarmUp::~QtFontListWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zelvane
