// Loading the font configuration and the font caches takes about ten
// milliseconds, most of what measuring the first text costs. Started on a
// second thread before the application object is built, which keeps the
// first thread busy for several times as long, it is ready when the window
// first asks for a font.
#pragma once

#include <future>
#include <thread>

namespace zelvane {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();  // waits for the thread, long finished by then
    void Wait();    // the same, earlier; from any number of threads
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::shared_future<void> done_;
    std::thread thread_;
};

// Once the application object exists: Qt's list of the installed fonts, made
// from fontconfig's, filled on another thread while the window is built
// (QFontDatabase may be used from any thread). Made after the application
// object and so gone before it.
class QtFontListWarmUp {
public:
    explicit QtFontListWarmUp(FontWarmUp& configuration);
    ~QtFontListWarmUp();
    QtFontListWarmUp(const QtFontListWarmUp&) = delete;
    QtFontListWarmUp& operator=(const QtFontListWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace zelvane
