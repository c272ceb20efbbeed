// Shared by the first-frame probes: the time since T0 (CLOCK_MONOTONIC in
// nanoseconds, taken by the launcher just before it started the probe), and an
// event filter that prints it once the watched widget's first paint is done
// and then ends the process at once (nothing saved, no settings written).
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

inline long long g_t0 = 0;

inline long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* w = static_cast<QWidget*>(watched);
        w->removeEventFilter(this);
        std::fprintf(stderr, "%-8s %.1f ms\n", "paint", (NowNs() - g_t0) / 1e6);
        // Once the paint has finished and been flushed to the screen.
        QMetaObject::invokeMethod(
            this,
            [] {
                std::printf("%.1f\n", (NowNs() - g_t0) / 1e6);
                std::fflush(stdout);
                std::quick_exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }
};
