// Measures the event loop while a benchmark runs: a 1 ms precise timer whose
// gaps between firings are the loop's stalls.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace zelvane {

class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            gapsMs_.push_back(double(now - last_) / 1e6);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        timer_.start(1);
    }
    // The longest gap and the 99th percentile, in milliseconds.
    void Results(double& longestMs, double& p99Ms) {
        timer_.stop();
        std::sort(gapsMs_.begin(), gapsMs_.end());
        longestMs = gapsMs_.empty() ? 0 : gapsMs_.back();
        p99Ms = gapsMs_.empty() ? 0 : gapsMs_[gapsMs_.size() * 99 / 100];
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<double> gapsMs_;
};

}  // namespace zelvane
