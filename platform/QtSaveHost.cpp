#include "platform/QtSaveHost.h"

#include <algorithm>

namespace zelvane {

QtSaveHost::QtSaveHost(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onWake) onWake();
    });
}

void QtSaveHost::RunOnUi(std::function<void()> task) {
    // Called from the worker; dropped when this object is gone first.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtSaveHost::WakeAt(SaveClock::time_point when) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(when - Now());
    timer_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
}

}  // namespace zelvane
