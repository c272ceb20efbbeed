/*
 * Serves the instance socket on the GUI thread and, from another start, sends a message to it.
 * Listen binds the socket and watches it for connections. Accept gives each connection from this
 * user a Connection holding its descriptor, a MessageReader, a read notifier and a one-shot idle
 * timer. Read answers each completed command with ok, queues the handler, and on a bad line
 * answers error and drops the connection. SendToRunningInstance encodes a message, exchanges it
 * through SendAndReceive and parses the one answer line.
 */
#include "platform/InstanceServer.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <stdexcept>

#include "platform/LocalSocket.h"
#include "platform/RuntimeFolder.h"

namespace zelvane {
namespace {

// QFile::encodeName gives the file-system bytes of the path for the POSIX calls.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

void SendLine(int fd, const std::string& line) {
    // Best effort: the answer is short and the peer may already be gone.
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

QString InstanceSocketPath() {
    return QDir(RuntimeFolder()).filePath(QStringLiteral("zelvane.socket"));
}

struct InstanceServer::Connection {
    UniqueFd fd;
    MessageReader reader;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> idle;
};

InstanceServer::InstanceServer(QString socketPath, Handler handler, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), handler_(std::move(handler)) {}

InstanceServer::~InstanceServer() {
    connections_.clear();
    if (listening_ >= 0) {
        ::close(listening_);
        ::unlink(Native(path_).c_str());
    }
}

bool InstanceServer::Listen(QString* error) {
    if (listening_ >= 0) return true;
    std::string why;
    UniqueFd fd = ListenAt(Native(path_), why);
    if (!fd) {
        if (error) *error = QString::fromStdString(why);
        return false;
    }
    listening_ = fd.Release();
    notifier_ = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

bool InstanceServer::IsListening() const { return listening_ >= 0; }

void InstanceServer::Accept() {
    for (;;) {
        UniqueFd fd = AcceptFrom(listening_);
        if (!fd) return;
        // A peer belonging to another user is closed without an answer when fd goes out of scope.
        if (!PeerIsThisUser(fd.Get())) continue;  // closed unanswered
        auto c = std::make_unique<Connection>();
        // The descriptor number is the map key. The descriptor stays open until its Connection is
        // deleted, so no new connection can get the same number while the old entry or its lambdas
        // exist.
        const int key = fd.Get();
        c->fd = std::move(fd);
        c->notifier = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Read);
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, key] { Read(key); });
        c->idle = std::make_unique<QTimer>();
        c->idle->setSingleShot(true);
        connect(c->idle.get(), &QTimer::timeout, this, [this, key] { Drop(key); });
        // Data never restarts the timer, so it limits the whole life of the connection, 5000 ms by
        // default.
        c->idle->start(idleTimeoutMs_);
        connections_[key] = std::move(c);
    }
}

void InstanceServer::Read(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Drop(fd);  // the sender is gone
    for (const InstanceMessage& message : c.reader.Feed(std::string_view(buffer, n))) {
        // An answer sent as a command is refused and the connection closed; later lines in the
        // same bytes are ignored.
        if (message.command == InstanceCommand::Ok || message.command == InstanceCommand::Error) {
            SendLine(fd, EncodeMessage({InstanceCommand::Error, "not a command"}));
            return Drop(fd);
        }
        SendLine(fd, EncodeMessage({InstanceCommand::Ok, {}}));
        // The handler is queued rather than called, so the ok has already gone out when it runs.
        // The message is captured by value because the vector ends with the loop.
        QTimer::singleShot(0, this, [this, message] {
            if (handler_) handler_(message);
        });
    }
    if (c.reader.Failed()) {
        // The reader's error texts contain no NUL or line break, so this encode does not throw.
        SendLine(fd, EncodeMessage({InstanceCommand::Error, c.reader.Error()}));
        Drop(fd);
    }
}

void InstanceServer::Drop(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    // Deleted later: this may run inside the notifier's own signal.
    Connection* c = it->second.release();
    connections_.erase(it);
    c->notifier->setEnabled(false);
    c->idle->stop();
    QTimer::singleShot(0, [c] { delete c; });
}

InstanceAnswer SendToRunningInstance(const QString& socketPath, const InstanceMessage& message,
                                     int timeoutMs) {
    InstanceAnswer result;
    std::string line, answer, error;
    try {
        line = EncodeMessage(message);
    } catch (const std::invalid_argument& e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    if (!SendAndReceive(Native(socketPath), line, timeoutMs, answer, error)) {
        result.error = QString::fromStdString(error);
        return result;
    }
    result.answered = true;
    MessageReader reader;
    // SendAndReceive strips the newline, so it is added back for the reader. answered is set even
    // when the line then turns out unreadable.
    const auto replies = reader.Feed(answer + "\n");
    if (replies.size() == 1 && replies[0].command == InstanceCommand::Ok) {
        result.delivered = true;
    } else if (replies.size() == 1 && replies[0].command == InstanceCommand::Error) {
        result.error = QString::fromStdString(replies[0].argument);
    } else {
        result.error = QStringLiteral("unreadable answer from the running instance");
    }
    return result;
}

}  // namespace zelvane
