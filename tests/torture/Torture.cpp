/*
 * Plays one seed's script and checks the files it leaves. RunSeed forks a runner that makes two
 * small disks in a fresh temporary folder and writes maps A and B. The runner then forks one
 * process per session, each driving a document or window model through its steps under a time
 * limit; afterwards it turns faults off and runs CheckRun. The Log lives in anonymous shared
 * memory so the parent can read traces written by any process, while findings come back through a
 * pipe, NUL-separated. Run-specific names are then masked and the findings' tags collected.
 */
#include "torture/Torture.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <regex>

#include "store/KnownFile.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "torture/Check.h"
#include "torture/Disks.h"
#include "torture/Hooks.h"
#include "torture/Script.h"
#include "torture/DocumentModel.h"
#include "torture/WindowModel.h"

namespace zelvane::torture {
namespace {

constexpr unsigned kSessionSeconds = 30;  // then a session counts as hung

// Names made from the real clock (conflict copies, backups), the run's own
// folder and the backup folders named by a hash of a path in it differ from
// run to run; the rest of a trace does not.
std::string WithoutClockTimes(std::string text) {
    static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}");
    static const std::regex folder("zelvane-torture-[A-Za-z0-9]{6}");
    static const std::regex key("(backups/[^/]*) [0-9a-f]{16}/");
    // A 16-hex-digit key after a backups folder name becomes <key>, with $1 keeping the folder
    // name; stamps and the run folder's six-character suffix are replaced after that.
    text = std::regex_replace(text, key, "$1 <key>/");
    return std::regex_replace(std::regex_replace(text, stamp, "<time>"), folder, "zelvane-torture-<run>");
}

[[noreturn]] void RunSession(const World& world, Log& log, Disks& disks, const SessionScript& script,
                             int session, Program program) {
    ::alarm(kSessionSeconds);
    try {
        std::unique_ptr<Driver> driver;
        if (program == Program::Document) {
            driver = std::make_unique<DocumentModel>(world, log, disks, session);
        } else {
            driver = std::make_unique<WindowModel>(world, log, disks, session);
        }
        driver->Start(script.offerAnswer);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            log.Trace("[s%d %8.3f s] #%zu %s", session, log.nowMs / 1000.0, i,
                      Describe(script.steps[i]).c_str());
            // A false from Run ends the session early; the remaining steps are neither traced nor
            // run.
            if (!driver->Run(script.steps[i])) break;
        }
    } catch (const std::exception& e) {
        log.Trace("    -> the session failed: %s", e.what());
        // _Exit leaves without unwinding or running exit handlers in the forked copy; exit code 3
        // marks a thrown failure, which PlayAndCheck reports as a failed session.
        std::_Exit(3);
    }
    std::_Exit(0);
}

std::uint64_t WriteInitialMap(const std::string& path, int map) {
    // Six nodes linked 1–2, 1–3, 2–4, 3–5 and 5–6, each named from the map's letter and its index;
    // the returned hash is handed to CheckRun as that map's initial content.
    auto nodes = testing::MakeMap(6, {{1, 2}, {1, 3}, {2, 4}, {3, 5}, {5, 6}});
    for (int i = 1; i <= nodes->Count; ++i)
        nodes->Items[i].Name = std::string(1, Letter(map)) + ":initial " + std::to_string(i);
    const std::string bytes = SerializeMap(*nodes, path);
    testing::WriteBytes(path, bytes);  // plainly: a long name is the program's to cope with
    return ContentHash(bytes);
}

// The process that owns the disks: plays the sessions, then checks.
std::vector<std::string> PlayAndCheck(const Script& script, Log& log, Program program) {
    std::string base = (std::filesystem::temp_directory_path() / "zelvane-torture-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in base in place, so afterwards base names the folder it made.
    if (!::mkdtemp(base.data())) return {"cannot make a folder for the run"};
    Disks disks(base, log);
    World world{disks.Folder(Disk::Maps), disks.Folder(Disk::Home), {}};
    world.mapPath[0] = world.mapsFolder + "/A.zelv";
    world.mapPath[1] = world.mapsFolder + "/" + (script.longName ? "B" + std::string(245, 'b') : "B") + ".zelv";
    // Only A and B are written now; C's path is set for the steps that make it.
    world.mapPath[2] = world.mapsFolder + "/C.zelv";
    const std::vector<std::uint64_t> initial{WriteInitialMap(world.mapPath[0], 0),
                                             WriteInitialMap(world.mapPath[1], 1)};
    log.currentMap = 0;
    log.longName = script.longName;
    std::snprintf(log.currentPath, sizeof log.currentPath, "%s", world.mapPath[0].c_str());
    if (script.longName) log.Trace("map B's file name is %zu bytes long", world.mapPath[1].size() - world.mapsFolder.size() - 1);
    std::vector<std::string> findings;
    for (int s = 0; s < int(script.sessions.size()); ++s) {
        log.sessions = s + 1;
        const pid_t child = ::fork();
        // RunSession never returns, so only the runner goes on past this line.
        if (child == 0) RunSession(world, log, disks, script.sessions[s], s, program);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A SIGKILL counts as expected only when the session itself recorded Kill as its end in
        // the shared log. Any other signal or a non-zero exit is a finding and stops the run
        // before later sessions and before any checking.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL &&
                            log.sessionEnd[s] == SessionEnd::Kill;
        if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // SIGALRM from the session's alarm reads as hung; other signals are named by
            // strsignal.
            findings.push_back("[session-failed] session " + std::to_string(s) + " " +
                               (WIFSIGNALED(status) ? std::string(WTERMSIG(status) == SIGALRM ? "hung" : "crashed: ") +
                                                          (WTERMSIG(status) == SIGALRM ? "" : strsignal(WTERMSIG(status)))
                                                    : "failed (exit " + std::to_string(WEXITSTATUS(status)) + ")"));
            return findings;
        }
    }
    disks.FaultOff(Disk::Maps);  // the files are read as they were left; a filler is not a map
    disks.FaultOff(Disk::Home);
    std::vector<std::string> checked = CheckRun(log, world, initial);
    findings.insert(findings.end(), checked.begin(), checked.end());
    return findings;
}

}  // namespace

RunResult RunSeed(std::uint64_t seed, Program program) {
    RunResult result;
    result.seed = seed;
    const Script script = MakeScript(seed);
    // Shared and anonymous, so what the runner and its session children write to the Log is the
    // memory the parent reads after they exit.
    void* memory = ::mmap(nullptr, sizeof(Log), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        result.findings.push_back("no shared memory for the log");
        return result;
    }
    Log& log = *new (memory) Log{};
    int fds[2];
    if (::pipe(fds) != 0) {
        result.findings.push_back("no pipe");
        return result;
    }
    const pid_t runner = ::fork();
    if (runner == 0) {
        ::close(fds[0]);
        std::string out;
        try {
            // Each finding is sent followed by a NUL so the parent can split them apart.
            for (const std::string& finding : PlayAndCheck(script, log, program)) out += finding + '\0';
        } catch (const std::exception& e) {
            out += std::string("the run failed: ") + e.what() + '\0';
        }
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string in;
    char buffer[4096];
    // Reading to end of file before waitpid keeps the runner from blocking on a full pipe. End of
    // file comes once every holder of the write end has exited, runner and session children alike.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) in.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(runner, &status, 0);
    // "a\0b\0" splits into "a" and "b"; a tail without a NUL is taken whole.
    for (std::size_t at = 0; at < in.size();) {
        const std::size_t end = in.find('\0', at);
        result.findings.push_back(in.substr(at, end - at));
        at = end == std::string::npos ? in.size() : end + 1;
    }
    // Added even when the runner's findings arrived before it failed.
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result.findings.push_back("[session-failed] the run's own process failed");
    for (int i = 0; i < log.traceLines; ++i) result.trace.push_back(WithoutClockTimes(log.trace[i]));
    for (std::string& finding : result.findings) {
        finding = WithoutClockTimes(finding);
        const std::size_t end = finding.find("] ");
        // The text between a leading '[' and the first "] " is a comma list: "[x,y] ..." gives x
        // and y; a finding without that prefix is tagged unclassified.
        std::string tags = finding[0] == '[' && end != std::string::npos ? finding.substr(1, end - 1) : "unclassified";
        // Running until at passes the size takes the piece after the last comma; min turns a
        // missing comma into the end of the string.
        for (std::size_t at = 0; at <= tags.size();) {
            const std::size_t comma = std::min(tags.find(',', at), tags.size());
            result.tags.insert(tags.substr(at, comma - at));
            at = comma + 1;
        }
    }
    // Read before the shared memory is unmapped; the Log is not touched after munmap.
    result.mounted = log.mounted;
    ::munmap(memory, sizeof(Log));
    return result;
}

std::string Report(const RunResult& result, bool withSteps) {
    std::string text = "seed " + std::to_string(result.seed) + ": " +
                       (result.findings.empty() ? "held" : std::to_string(result.findings.size()) + " finding(s)") +
                       (result.mounted ? "" : " (disks not mounted: faults made by failing writes)") + "\n";
    for (const std::string& finding : result.findings) text += "  FINDING: " + finding + "\n";
    // A run with no findings shows its trace only when withSteps is set.
    if (result.findings.empty() && !withSteps) return text;
    text += "  steps:\n";
    for (const std::string& line : result.trace) text += "    " + line + "\n";
    return text;
}

}  // namespace zelvane::torture
