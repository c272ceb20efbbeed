// A last task for a process that ends through exit() from deep inside the
// event loop, past every destructor on the stack: Qt's X11 plug-in does so
// when the display goes away. One hook at a time; it runs at most once.
#pragma once

#include <functional>

namespace zelvane {

class ExitHook {
public:
    explicit ExitHook(std::function<void()> task);
    ~ExitHook();  // the task no longer runs
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;
};

}  // namespace zelvane
