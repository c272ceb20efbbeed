// window-watch: starts a program several times and measures, for each start,
// the time from exec to its first mapped top-level window (from X events), the
// time until the process tree has gone quiet, and its memory at the window.
// Prints one line: label, then median/min/max of each figure.
#include <X11/Xlib.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The fields of /proc/PID/stat after the command name: state, ppid, pgrp, ...
std::vector<std::string> StatFields(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::vector<std::string> fields;
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) return fields;
    std::istringstream rest(line.substr(close + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

// Every process whose process group is `group` (the started program and its children).
std::vector<int> ProcessTree(int group) {
    std::vector<int> pids;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::vector<std::string> fields = StatFields(pid);
        if (fields.size() > 2 && std::atoi(fields[2].c_str()) == group) pids.push_back(pid);
    }
    if (proc) ::closedir(proc);
    return pids;
}

// User and system time of the processes, in clock ticks.
long CpuTicks(const std::vector<int>& pids) {
    long total = 0;
    for (int pid : pids) {
        std::vector<std::string> fields = StatFields(pid);
        if (fields.size() > 12) total += std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
    }
    return total;
}

// Rss and Pss in KiB, summed over the tree.
std::pair<long, long> Memory(const std::vector<int>& pids) {
    long rss = 0, pss = 0;
    for (int pid : pids) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Rss:", 0) == 0) rss += std::atol(line.c_str() + 4);
            if (line.rfind("Pss:", 0) == 0) pss += std::atol(line.c_str() + 4);
        }
    }
    return {rss, pss};
}

struct Sample {
    double mapMs = -1, quietMs = -1, rssMiB = 0, pssMiB = 0;
};

Sample RunOnce(Display* display, char** command, double quietMs, double timeoutMs) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // drop events of earlier runs
    Sample sample;
    const Clock::time_point t0 = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    ::setpgid(child, child);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (sample.mapMs < 0 && MsSince(t0) < timeoutMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && sample.mapMs < 0)
                sample.mapMs = MsSince(t0);
        }
        if (sample.mapMs < 0) ::poll(&fd, 1, 5);
    }
    if (sample.mapMs >= 0) {
        auto [rss, pss] = Memory(ProcessTree(child));
        sample.rssMiB = rss / 1024.0;
        sample.pssMiB = pss / 1024.0;
        long ticks = CpuTicks(ProcessTree(child));
        double lastChange = MsSince(t0);
        while (MsSince(t0) - lastChange < quietMs && MsSince(t0) < timeoutMs) {
            ::usleep(5000);
            long now = CpuTicks(ProcessTree(child));
            if (now != ticks) ticks = now, lastChange = MsSince(t0);
        }
        sample.quietMs = lastChange;
    }
    ::kill(-child, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(child, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    return sample;
}

struct Stats {
    double median, min, max;
};

Stats Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {-1, -1, -1};
    std::size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, warmup = 1;
    double quietMs = 150, timeoutMs = 30000;
    std::string label = "program";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) break;
        if (option == "--runs") runs = std::atoi(argv[++i]);
        else if (option == "--warmup") warmup = std::atoi(argv[++i]);
        else if (option == "--quiet-ms") quietMs = std::atof(argv[++i]);
        else if (option == "--timeout-s") timeoutMs = 1000 * std::atof(argv[++i]);
        else if (option == "--label") label = argv[++i];
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: window-watch [--runs N] [--warmup N] [--quiet-ms MS] "
                             "[--timeout-s S] [--label NAME] -- COMMAND [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window-watch: cannot open display\n");
        return 2;
    }
    std::vector<double> map, quiet, rss, pss;
    for (int run = 0; run < warmup + runs; ++run) {
        Sample s = RunOnce(display, argv + i + 1, quietMs, timeoutMs);
        if (s.mapMs < 0) {
            std::fprintf(stderr, "window-watch: %s showed no window\n", label.c_str());
            return 1;
        }
        if (run < warmup) continue;
        map.push_back(s.mapMs);
        quiet.push_back(s.quietMs);
        rss.push_back(s.rssMiB);
        pss.push_back(s.pssMiB);
    }
    std::printf("%s", label.c_str());
    for (const auto& values : {map, quiet, rss, pss}) {
        Stats st = Summarise(values);
        std::printf(" %.1f %.1f %.1f", st.median, st.min, st.max);
    }
    std::printf("\n");
    XCloseDisplay(display);
}
