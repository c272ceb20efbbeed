// Prompt saving in a Qt program: a timer for the wake-ups, a worker thread
// for the writes, and results queued back to the event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "store/SaveScheduler.h"
#include "store/WorkerThread.h"

namespace zelvane {

class QtSaveHost : public QObject, public SaveHost {
    Q_OBJECT
public:
    explicit QtSaveHost(QObject* parent = nullptr);

    // Runs at each wake-up; the window ticks its scheduler with its map there.
    std::function<void()> onWake;

    SaveClock::time_point Now() override { return SaveClock::now(); }
    void RunOnWorker(std::function<void()> task) override { worker_.Post(std::move(task)); }
    void RunOnUi(std::function<void()> task) override;
    void WakeAt(SaveClock::time_point when) override;

private:
    QTimer timer_;
    WorkerThread worker_;  // last: its thread ends before the timer goes
};

}  // namespace zelvane
