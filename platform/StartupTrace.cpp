/*
 * Prints the time since ZELVANE_STARTUP_T0 for each traced step, reading the variable once, on the
 * first call.
 */
#include "platform/StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace zelvane {

void TraceStartup(const char* step) {
    static const long long t0 = [] {
        const char* value = std::getenv("ZELVANE_STARTUP_T0");
        return value ? std::atoll(value) : 0LL;
    }();
    // A missing, unparsable or non-positive value turns tracing off.
    if (t0 <= 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
    std::fprintf(stderr, "zelvane-startup %s %.1f\n", step, (ns - t0) / 1e6);
}

}  // namespace zelvane
