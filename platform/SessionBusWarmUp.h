// The first text a widget is given starts Qt's accessibility bridge, which
// connects to the session bus and asks it whether a screen reader's bus is
// there: over a millisecond of the first thread while the window is built.
// Connected on another thread meanwhile, the bus is there when it is asked.
#pragma once

#include <thread>

namespace zelvane {

class SessionBusWarmUp {
public:
    SessionBusWarmUp();   // once the application object exists
    ~SessionBusWarmUp();  // waits for the thread, long finished by then
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace zelvane
