// Where the time of a start goes, for the start-up benchmark: when the
// environment names the moment the program was started
// (ZELVANE_STARTUP_T0, CLOCK_MONOTONIC in nanoseconds, set by the one who
// starts it), each step prints "zelvane-startup <step> <ms since then>" to
// standard error. Nothing otherwise. Plain C++.
#pragma once

namespace zelvane {

void TraceStartup(const char* step);

}  // namespace zelvane
