// A prompt-save host driven by hand: time moves when the test says, and the
// worker's and the window's tasks run when the test runs them.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "store/SaveScheduler.h"

namespace zelvane::testing {

class FakeSaveHost : public SaveHost {
public:
    SaveClock::time_point Now() override { return now; }
    void RunOnWorker(std::function<void()> task) override { worker.push_back(std::move(task)); }
    void RunOnUi(std::function<void()> task) override { ui.push_back(std::move(task)); }
    void WakeAt(SaveClock::time_point when) override { wake = when; }

    void RunWorker() { RunAll(worker); }
    void RunUi() { RunAll(ui); }

    SaveClock::time_point now{};
    std::optional<SaveClock::time_point> wake;
    std::deque<std::function<void()>> worker, ui;

private:
    static void RunAll(std::deque<std::function<void()>>& tasks) {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
    }
};

}  // namespace zelvane::testing
