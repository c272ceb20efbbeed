// Running Qt's event loop in a test while something happens elsewhere (a
// file changes, a program starts, a message arrives).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zelvane {

// Runs the event loop until `done` holds; gives up after `ms` (generous: CI
// runs tests side by side) so that a fault fails the test instead of hanging it.
template <typename Done>
bool SpinUntil(Done done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for `ms`.
inline void Spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace zelvane
