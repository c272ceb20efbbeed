/*
 * Wraps the POSIX Unix-domain socket calls used by both ends of the instance channel. UniqueFd
 * owns one descriptor and closes it when it is replaced or destroyed, unless Release hands it on.
 * ListenAt and SendAndReceive both require the folder to pass PrivateFolderFault and the path to
 * fit sockaddr_un. The server then uses AcceptFrom and PeerIsThisUser, while SendAndReceive
 * performs one blocking exchange of a line and an answer. Failures come back as text in `error`,
 * together with an empty UniqueFd or false.
 */
#include "platform/LocalSocket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace zelvane {
namespace {

std::string ErrnoMessage(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool FillAddress(const std::string& path, sockaddr_un& address, std::string& error) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The comparison uses >= because the terminating NUL must fit too; the longest path accepted
    // is one byte shorter than sun_path.
    if (path.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    // "sock" gives ".", "/sock" gives "/", and "/a/b.socket" gives "/a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Clamped at zero, so once the deadline has passed, poll checks without waiting.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this guard a self-move would close the descriptor and then take the closed number
    // back.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string PrivateFolderFault(const std::string& folder) {
    struct stat st;
    // lstat does not follow links, so a symbolic link to a folder is refused as not a folder.
    if (::lstat(folder.c_str(), &st) != 0) return ErrnoMessage(folder.c_str());
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    if (st.st_uid != ::getuid()) return folder + " belongs to another user";
    // Any group or other permission bit counts; a mode of 0750 is refused.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) return folder + " is open to other users";
    return {};
}

UniqueFd ListenAt(const std::string& path, std::string& error) {
    if (error = PrivateFolderFault(FolderOfPath(path)); !error.empty()) return {};
    sockaddr_un address;
    if (!FillAddress(path, address, error)) return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) return error = ErrnoMessage("socket"), UniqueFd();
    // Only a socket is ever replaced, never a file someone put there.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return error = path + " is not a socket", UniqueFd();
        ::unlink(path.c_str());
    }
    // bind creates the socket file with permissions limited by umask, so 0077 leaves only the
    // owner's bits from the start; the old mask is restored right after.
    const mode_t old = ::umask(0077);  // no moment where others could connect
    const int bound = ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(old);
    if (bound != 0) return error = ErrnoMessage(path.c_str()), UniqueFd();
    if (::listen(fd.Get(), 8) != 0) return error = ErrnoMessage("listen"), UniqueFd();
    return fd;
}

UniqueFd AcceptFrom(int listening) {
    return UniqueFd(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

bool PeerIsThisUser(int connected) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(connected, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

bool SendAndReceive(const std::string& path, const std::string& line, int timeoutMs,
                    std::string& answer, std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The deadline is taken before connect and send, but it is only waited on in poll.
    if (error = PrivateFolderFault(FolderOfPath(path)); !error.empty()) return false;
    sockaddr_un address;
    if (!FillAddress(path, address, error)) return false;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return error = ErrnoMessage("socket"), false;
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return error = ErrnoMessage(path.c_str()), false;
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(fd.Get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A server that refuses a line closes before reading all of it; its
        // answer, saying why, is already waiting to be read.
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) break;
        if (n <= 0) return error = ErrnoMessage("send"), false;
        sent += static_cast<std::size_t>(n);
    }
    answer.clear();
    for (;;) {
        pollfd p{fd.Get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return error = "no answer from the running instance", false;
        char buffer[512];
        const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return error = "the running instance closed the connection", false;
        answer.append(buffer, static_cast<std::size_t>(n));
        // Only the text before the first newline is kept, without the newline itself.
        if (const auto end = answer.find('\n'); end != std::string::npos) {
            answer.resize(end);
            return true;
        }
        // More than 4096 bytes without a newline ends the exchange.
        if (answer.size() > 4096) return error = "answer too long", false;
    }
}

}  // namespace zelvane
