// window-watch: starts a program several times and measures, for each start,
// the time from exec to its first mapped top-level window (from X events), the
// time until the process tree has gone quiet, its memory at the window and
// 2.5 s after the start, and the processor time it took to the window. Prints
// one line: label, then median/min/max of each figure. A program that reports
// its steps (ZELVANE_STARTUP_T0, see platform/StartupTrace.h) gets a second
// line: "#steps label", then each step and its median ms since exec, among
// them as X saw them: the first window the program made (its connection's
// own), the creation of the window that is mapped, when the window manager
// framed it (it acts on the program's map request) and the map of its frame.
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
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

// Processor time of the processes' live threads, in ms (finer than the ticks
// of CpuTicks): what a start costs however busy the machine is.
double CpuMs(const std::vector<int>& pids) {
    double ns = 0;
    for (int pid : pids) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* dir = ::opendir(tasks.c_str());
        while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            double onCpu = 0;
            if (in >> onCpu) ns += onCpu;
        }
        if (dir) ::closedir(dir);
    }
    return ns / 1e6;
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
    double mapMs = -1, quietMs = -1, rssMiB = 0, pssMiB = 0, lateRssMiB = 0, cpuAtMapMs = 0;
    std::map<std::string, double> steps;  // reported by the program, and seen on X
};

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Takes the "zelvane-startup STEP MS" lines out of what the program wrote.
void ReadSteps(int fd, std::string& pending, Sample& sample) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) pending.append(buffer, n);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::istringstream line(pending.substr(0, end));
        pending.erase(0, end + 1);
        std::string tag, step;
        double ms;
        if (line >> tag >> step >> ms && tag == "zelvane-startup") sample.steps[step] = ms;
    }
}

Sample RunOnce(Display* display, char** command, double quietMs, double timeoutMs, double lateMs) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // drop events of earlier runs
    Sample sample;
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return sample;
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    std::string pending;
    const Clock::time_point t0 = Clock::now();
    const std::string t0Ns = std::to_string(MonotonicNs());
    pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::setenv("ZELVANE_STARTUP_T0", t0Ns.c_str(), 1);
        ::dup2(errors[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        ::execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    ::close(errors[1]);
    ::setpgid(child, child);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // Top-level windows by when they were made, and which frame the window
    // manager put each into: the window mapped is the manager's frame, the
    // window inside it the program's own.
    std::map<Window, double> created;
    std::map<Window, std::pair<Window, double>> framed;  // frame -> client, when
    while (sample.mapMs < 0 && MsSince(t0) < timeoutMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                created.emplace(event.xcreatewindow.window, MsSince(t0));
                if (!sample.steps.count("x-first-window"))
                    sample.steps["x-first-window"] = MsSince(t0);
            }
            if (event.type == ReparentNotify && created.count(event.xreparent.window))
                framed[event.xreparent.parent] = {event.xreparent.window, MsSince(t0)};
            if (event.type == MapNotify && !event.xmap.override_redirect && sample.mapMs < 0) {
                sample.mapMs = MsSince(t0);
                Window client = event.xmap.window;
                if (auto frame = framed.find(client); frame != framed.end()) {
                    client = frame->second.first;
                    sample.steps["x-framed"] = frame->second.second;
                }
                if (auto made = created.find(client); made != created.end())
                    sample.steps["x-created"] = made->second;
            }
        }
        if (sample.mapMs < 0) ::poll(&fd, 1, 5);
    }
    sample.steps["x-mapped"] = sample.mapMs;
    if (sample.mapMs >= 0) sample.cpuAtMapMs = CpuMs(ProcessTree(child));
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
        while (MsSince(t0) < lateMs) ::usleep(5000);
        sample.lateRssMiB = Memory(ProcessTree(child)).first / 1024.0;
    }
    ReadSteps(errors[0], pending, sample);
    ::kill(-child, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(child, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(errors[0]);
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
    double quietMs = 150, timeoutMs = 30000, lateMs = 2500;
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
        else if (option == "--late-ms") lateMs = std::atof(argv[++i]);
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: window-watch [--runs N] [--warmup N] [--quiet-ms MS] "
                             "[--timeout-s S] [--late-ms MS] [--label NAME] -- COMMAND [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window-watch: cannot open display\n");
        return 2;
    }
    std::vector<double> map, quiet, rss, pss, lateRss, cpu;
    std::map<std::string, std::vector<double>> steps;
    for (int run = 0; run < warmup + runs; ++run) {
        Sample s = RunOnce(display, argv + i + 1, quietMs, timeoutMs, lateMs);
        if (s.mapMs < 0) {
            std::fprintf(stderr, "window-watch: %s showed no window\n", label.c_str());
            return 1;
        }
        if (run < warmup) continue;
        map.push_back(s.mapMs);
        quiet.push_back(s.quietMs);
        rss.push_back(s.rssMiB);
        pss.push_back(s.pssMiB);
        lateRss.push_back(s.lateRssMiB);
        cpu.push_back(s.cpuAtMapMs);
        for (const auto& [step, ms] : s.steps) steps[step].push_back(ms);
    }
    std::printf("%s", label.c_str());
    for (const auto& values : {map, quiet, rss, pss, lateRss, cpu}) {
        Stats st = Summarise(values);
        std::printf(" %.1f %.1f %.1f", st.median, st.min, st.max);
    }
    std::printf("\n");
    // The steps in the order they happened, by their medians.
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [step, values] : steps) order.emplace_back(Summarise(values).median, step);
    std::sort(order.begin(), order.end());
    std::printf("#steps %s", label.c_str());
    for (const auto& [median, step] : order) std::printf(" %s %.1f", step.c_str(), median);
    std::printf("\n");
    XCloseDisplay(display);
}
