/*
 * Keeps up to kMaxWatchers pipes in a fixed table of atomic ends that the signal handler scans
 * without locks. Open and Close change the table and the installed list with the signals blocked
 * in the calling thread. Open publishes the write end last, with release, so a handler that sees
 * it also sees the slot filled.
 */
#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zelvane {
namespace {

struct Watcher {
    std::atomic<int> readEnd{-1};
    std::atomic<int> writeEnd{-1};
};
Watcher gWatchers[SignalPipe::kMaxWatchers];
std::vector<int> gInstalled;  // touched outside the handler only

// Writes the signal number as one byte to every watcher with a write end. The pipes are
// non-blocking, so a full pipe makes the write fail rather than stall the handler.
void OnSignal(int signo) {
    const int saved = errno;  // the interrupted code may be looking at errno
    const unsigned char byte = static_cast<unsigned char>(signo);
    for (Watcher& w : gWatchers) {
        const int fd = w.writeEnd.load(std::memory_order_acquire);
        // A full pipe drops it: one is enough.
        if (fd >= 0) {
            [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
        }
    }
    errno = saved;
}

// The handler does not run while a watcher's ends change.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signo : gInstalled) sigaddset(&set, signo);
        // The three are blocked even before any handler is installed, so the first Open cannot be
        // interrupted halfway.
        for (int signo : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, signo);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

bool Install(int signo) {
    for (int done : gInstalled)
        if (done == signo) return true;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signo, &action, nullptr) != 0) return false;
    gInstalled.push_back(signo);
    return true;
}

}  // namespace

int SignalPipe::Open(std::initializer_list<int> signos) {
    const SignalsHeld held;
    Watcher* free = nullptr;
    for (Watcher& w : gWatchers)
        if (w.readEnd.load() < 0) {
            free = &w;
            break;
        }
    int ends[2];
    if (!free || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    bool ok = true;
    // Every signal is tried even after a failure, and those installed stay installed when Open
    // then fails.
    for (int signo : signos) ok = Install(signo) && ok;
    if (!ok) {
        ::close(ends[0]);
        ::close(ends[1]);
        return -1;
    }
    free->readEnd.store(ends[0]);
    free->writeEnd.store(ends[1], std::memory_order_release);
    return ends[0];
}

void SignalPipe::Close(int readEnd) {
    if (readEnd < 0) return;
    const SignalsHeld held;
    bool anyLeft = false;
    for (Watcher& w : gWatchers) {
        if (w.readEnd.load() == readEnd) {
            // The write end is cleared before it closes, so a handler no longer writes to it.
            const int writeEnd = w.writeEnd.exchange(-1);
            w.readEnd.store(-1);
            ::close(writeEnd);
            ::close(readEnd);
        } else if (w.readEnd.load() >= 0) {
            anyLeft = true;
        }
    }
    if (anyLeft) return;
    for (int signo : gInstalled) ::signal(signo, SIG_DFL);
    gInstalled.clear();
}

std::vector<int> SignalPipe::TakePending(int readEnd) {
    std::vector<int> arrived;
    unsigned char bytes[64];
    ssize_t n;
    // Reads until the non-blocking pipe is empty, where read fails, or closed; EINTR retries and
    // adds nothing, since n is negative.
    while ((n = ::read(readEnd, bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR))
        for (ssize_t i = 0; i < n; ++i) arrived.push_back(bytes[i]);
    return arrived;
}

}  // namespace zelvane
