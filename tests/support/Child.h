// Runs a check in a child process: as an ordinary user (so permission tests
// mean something when the tests run as root), and under a time limit (so a
// read that would block for ever fails the test instead of hanging it).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zelvane::testing {

constexpr unsigned kNobody = 65534;

struct ChildOptions {
    bool unprivileged = false;  // drop to "nobody" when root
    unsigned seconds = 20;      // then the child is killed
};

// The child's answer, "timed out" when it ran out of time, "child failed"
// when it could not run or report.
inline std::string RunInChild(const std::function<std::string()>& fn, ChildOptions options = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return "child failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(options.seconds);
        std::string answer = "child failed";
        if (!options.unprivileged || ::geteuid() != 0 ||
            (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0))
            answer = fn();
        const ssize_t n = ::write(fds[1], answer.data(), answer.size());
        _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "timed out";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "child failed";
}

// Gives `path` to "nobody" when root, so that user may change it.
inline void GiveToNobody(const std::string& path) {
    if (::geteuid() == 0) (void)!::chown(path.c_str(), kNobody, kNobody);
}

}  // namespace zelvane::testing
