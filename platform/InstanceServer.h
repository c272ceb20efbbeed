// The running instance's end of the channel between instances: a second
// start or a command such as `zelvane --toggle` connects, sends one message
// and gets "ok" or an error back. Only this user's processes are served.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/InstanceMessage.h"

class QSocketNotifier;

namespace zelvane {

// The socket's path: "zelvane.socket" in the runtime folder.
QString InstanceSocketPath();

class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const InstanceMessage&)>;
    // `handler` runs on the GUI thread after the sender got its answer, so a
    // command that opens a dialog never keeps the sender waiting.
    InstanceServer(QString socketPath, Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening; replaces a socket a crashed instance left. False with
    // `error` set when the folder is not private or the socket cannot be made.
    bool Listen(QString* error = nullptr);
    bool IsListening() const;
    // A connection that has not finished its message by then is dropped.
    void SetIdleTimeout(int milliseconds) { idleTimeoutMs_ = milliseconds; }

private:
    struct Connection;
    void Accept();
    void Read(int fd);
    void Drop(int fd);

    QString path_;
    Handler handler_;
    int listening_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
    int idleTimeoutMs_ = 5000;
};

// What sending a message to the running instance gave.
struct InstanceAnswer {
    bool delivered = false;  // the instance accepted the message
    bool answered = false;   // the instance answered, if only to refuse it
    QString error;           // why not
};

// Sends `message` to the instance listening at `socketPath` and waits for its
// answer (at most `timeoutMs`).
InstanceAnswer SendToRunningInstance(const QString& socketPath, const InstanceMessage& message,
                                     int timeoutMs = 3000);

}  // namespace zelvane
