/*
 * Polls the probe on a timer and emits `changed` only when the answer differs from the last one;
 * the first look only records it.
 */
#include "platform/TrayWatch.h"

#include "platform/TrayPresence.h"

namespace zelvane {

TrayWatch::TrayWatch(QObject* parent, Probe probe, int intervalMs)
    : QObject(parent), probe_(probe ? std::move(probe) : Probe(SystemTrayPresent)) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &TrayWatch::Look);
}

bool TrayWatch::Available() {
    if (!looked_) Look();
    return available_;
}

void TrayWatch::Start() {
    Look();
    timer_.start();
}

void TrayWatch::Look() {
    const bool now = probe_();
    // The first look has no earlier answer to differ from, so it never emits.
    const bool first = !looked_;
    looked_ = true;
    if (now == available_ && !first) return;
    available_ = now;
    if (!first) emit changed(now);
}

}  // namespace zelvane
