/*
 * Puts moments into the program's saves by defining fsync and write with C linkage and reaching
 * the kernel through syscall. Three function-local statics hold the state: one armed SaveMoment, a
 * folder whose fsyncs are followed by one tick of the file clock, and a map from folder to the
 * errno its writes fail with. AtFsync finds the descriptor's path through /proc/self/fd and runs
 * the armed action at most once, before the real fsync.
 */
#include "torture/Hooks.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace zelvane::torture {
namespace {

std::optional<SaveMoment>& Armed() {
    static std::optional<SaveMoment> armed;
    return armed;
}

std::string& TickFolder() {
    static std::string folder;
    return folder;
}

// One tick of the clock that file times come from.
void WaitOneTick() {
    struct timespec tick {};
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    // One more millisecond than the coarse clock's resolution makes sure that clock has moved on.
    tick.tv_nsec += 1000000;
    ::nanosleep(&tick, nullptr);
}

std::map<std::string, int>& Failing() {
    static std::map<std::string, int> failing;
    return failing;
}

std::string PathOf(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    // readlink does not terminate the text, so its length is used; on failure the path is empty
    // and no folder matches.
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void AtFsync(int fd) {
    auto& armed = Armed();
    if (!armed && TickFolder().empty()) return;
    const std::string path = PathOf(fd);
    // The trailing '/' makes this a prefix test for files inside the folder, not the folder
    // itself.
    if (!TickFolder().empty() && path.rfind(TickFolder() + "/", 0) == 0) WaitOneTick();
    if (!armed) return;
    bool hit = false;
    if (armed->afterRename) {
        // After the rename, the hit is the fsync of the folder itself.
        hit = path == armed->folder;
    } else {
        const std::size_t slash = path.find_last_of('/');
        struct stat st {};
        // Before it, the hit is a regular file directly in the folder that is not a map (.zelv)
        // and not under a "/.sync" name.
        hit = slash != std::string::npos && path.substr(0, slash) == armed->folder &&
              !EndsWith(path, ".zelv") && path.find("/.sync") == std::string::npos &&
              ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    if (!hit) return;
    // The action is moved out and disarmed before it runs, so it fires once and may arm a new
    // moment.
    const auto action = std::move(armed->action);
    armed.reset();
    action();
}

int FailureFor(int fd) {
    if (Failing().empty()) return 0;
    const std::string path = PathOf(fd);
    // The first failing folder, in the map's order, that is a prefix of the path gives the error.
    for (const auto& [folder, error] : Failing())
        if (path.rfind(folder + "/", 0) == 0) return error;
    return 0;
}

}  // namespace

void TickAfterSyncsUnder(const std::string& folder) { TickFolder() = folder; }
void ArmSaveMoment(SaveMoment moment) { Armed() = std::move(moment); }
void DisarmSaveMoment() { Armed().reset(); }
void FailWritesUnder(const std::string& folder, int error) { Failing()[folder] = error; }
void StopFailingWritesUnder(const std::string& folder) { Failing().erase(folder); }

}  // namespace zelvane::torture

extern "C" int fsync(int fd) {
    // The moment comes before the real fsync, so a kill or a sync write lands while the file is
    // still unsynced.
    zelvane::torture::AtFsync(fd);
    return int(::syscall(SYS_fsync, fd));
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    // A failing write writes nothing and returns -1 with the chosen errno.
    if (const int error = zelvane::torture::FailureFor(fd)) {
        errno = error;
        return -1;
    }
    return ::syscall(SYS_write, fd, data, size);
}
