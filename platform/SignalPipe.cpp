#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace zelvane {
namespace {

int gPipe[2] = {-1, -1};
std::vector<int> gInstalled;

void OnSignal(int signo) {
    const int saved = errno;  // the interrupted code may be looking at errno
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] ssize_t n =
        ::write(gPipe[1], &byte, 1);  // a full pipe drops it: one is enough
    errno = saved;
}

bool MakePipe() {
    if (gPipe[0] >= 0) return true;
    return ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

}  // namespace

bool SignalPipe::Install(std::initializer_list<int> signos) {
    if (!MakePipe()) return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int signo : signos) {
        if (::sigaction(signo, &action, nullptr) == 0) {
            gInstalled.push_back(signo);
        } else {
            ok = false;
        }
    }
    return ok;
}

void SignalPipe::Uninstall() {
    for (int signo : gInstalled) ::signal(signo, SIG_DFL);
    gInstalled.clear();
}

int SignalPipe::ReadEnd() { return gPipe[0]; }

std::vector<int> SignalPipe::TakePending() {
    std::vector<int> arrived;
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(gPipe[0], bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR))
        for (ssize_t i = 0; i < n; ++i) arrived.push_back(bytes[i]);
    return arrived;
}

}  // namespace zelvane
