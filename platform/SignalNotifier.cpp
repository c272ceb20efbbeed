/*
 * Opens a signal pipe of its own and watches the read end with a socket notifier, so the bytes the
 * handler writes become `received` emissions in the event loop.
 */
#include "platform/SignalNotifier.h"

#include <QSocketNotifier>
#include <csignal>

#include "platform/SignalPipe.h"

namespace zelvane {

SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {
    readEnd_ = SignalPipe::Open({SIGTERM, SIGHUP, SIGINT});
    if (readEnd_ < 0) return;
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Drains every byte waiting, emitting each in arrival order.
        for (int signo : SignalPipe::TakePending(readEnd_)) emit received(signo);
    });
}

SignalNotifier::~SignalNotifier() {
    delete notifier_;  // before its descriptor closes
    SignalPipe::Close(readEnd_);
}

}  // namespace zelvane
