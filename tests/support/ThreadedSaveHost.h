// A prompt-save host with a real worker thread: the window's tasks queue up
// until the test runs them, and time moves when the test says.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "store/SaveScheduler.h"
#include "store/WorkerThread.h"

namespace zelvane::testing {

class ThreadedSaveHost : public SaveHost {
public:
    SaveClock::time_point Now() override { return now; }
    void RunOnWorker(std::function<void()> task) override { worker.Post(std::move(task)); }
    void RunOnUi(std::function<void()> task) override {
        std::lock_guard lock(mutex);
        ui.push_back(std::move(task));
    }
    void WakeAt(SaveClock::time_point) override {}
    void RunUi() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex);
            tasks.swap(ui);
        }
        for (auto& task : tasks) task();
    }

    SaveClock::time_point now{};
    std::mutex mutex;
    std::deque<std::function<void()>> ui;
    WorkerThread worker;  // last: ends first, with its queue run
};

}  // namespace zelvane::testing
