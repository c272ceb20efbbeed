// A per-user local (Unix-domain) socket between instances of the program:
// POSIX calls, so that start-up loads no network library. Plain C++.
#pragma once

#include <string>

namespace zelvane {

// A file descriptor closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();
    int Get() const { return fd_; }
    int Release();
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Empty when `folder` is a folder of this user that nobody else may enter;
// otherwise why it is not.
std::string PrivateFolderFault(const std::string& folder);

// Listens at `path` (its folder must be private), readable and writable by
// this user only. A socket file left there by a crashed instance is replaced;
// the caller holds the one-instance lock, so no live instance listens there.
// Non-blocking, close-on-exec. Invalid on error, with `error` set.
UniqueFd ListenAt(const std::string& path, std::string& error);

// Accepts one waiting connection (non-blocking); invalid when none waits.
UniqueFd AcceptFrom(int listening);

// True when the process at the other end runs as this user.
bool PeerIsThisUser(int connected);

// Connects to `path` in a private folder, sends `line` and returns the one
// line answered (newline removed), waiting at most `timeoutMs` in all.
// Returns false with `error` set when there is no listener, no answer in
// time, or the folder is not private.
bool SendAndReceive(const std::string& path, const std::string& line, int timeoutMs,
                    std::string& answer, std::string& error);

}  // namespace zelvane
