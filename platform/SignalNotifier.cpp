#include "platform/SignalNotifier.h"

#include <QSocketNotifier>
#include <csignal>

#include "platform/SignalPipe.h"

namespace zelvane {

SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {
    if (!SignalPipe::Install({SIGTERM, SIGHUP, SIGINT})) {
        SignalPipe::Uninstall();
        return;
    }
    notifier_ = new QSocketNotifier(SignalPipe::ReadEnd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        for (int signo : SignalPipe::TakePending()) emit received(signo);
    });
}

SignalNotifier::~SignalNotifier() {
    if (notifier_) SignalPipe::Uninstall();
}

}  // namespace zelvane
