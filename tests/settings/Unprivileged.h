// Runs a check as an ordinary user, so permission tests mean something even
// when the tests themselves run as root (containers, CI).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zelvane::test {

// Runs `fn` (in a child dropped to "nobody" when we are root) and gives its
// answer; "child failed" when the child could not run or report.
inline std::string RunUnprivileged(const std::function<std::string()>& fn) {
    if (geteuid() != 0) return fn();
    int fds[2];
    if (pipe(fds) != 0) return "child failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string answer = "child failed";
        if (setgid(65534) == 0 && setuid(65534) == 0) answer = fn();
        ssize_t n = write(fds[1], answer.data(), answer.size());
        _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string answer;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "child failed";
}

}  // namespace zelvane::test
