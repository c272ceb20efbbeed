// The end-of-session signals in the event loop: `received` is emitted there
// for each SIGTERM, SIGHUP or SIGINT, never inside the signal handler.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zelvane {

class SignalNotifier : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on; without a pipe they keep their
    // default action and nothing is emitted. Each notifier sees every signal.
    explicit SignalNotifier(QObject* parent = nullptr);
    // With the last notifier gone, the signals get their default action back.
    ~SignalNotifier() override;
    bool Active() const { return notifier_ != nullptr; }

signals:
    void received(int signo);

private:
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
};

}  // namespace zelvane
