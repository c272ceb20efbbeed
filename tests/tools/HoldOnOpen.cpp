// Preloaded into the map tool by a test: opening the file named by
// ZELVANE_HOLD_OPEN holds the tool until the test lets it go. It says so by
// making "<ZELVANE_HOLD_DIR>/held" and waits for "<ZELVANE_HOLD_DIR>/go" (20 s
// at most), so that the test can act between the tool's reading of its map
// and its writing of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void HoldIfWatched(const char* path) {
    const char* watched = getenv("ZELVANE_HOLD_OPEN");
    const char* dir = getenv("ZELVANE_HOLD_DIR");
    if (!watched || !dir || !path || strcmp(path, watched) != 0) return;
    char held[4096], go[4096];
    snprintf(held, sizeof held, "%s/held", dir);
    snprintf(go, sizeof go, "%s/go", dir);
    auto realOpen = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    const int fd = realOpen(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    for (int i = 0; i < 2000 && access(go, F_OK) != 0; ++i) usleep(10000);
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

#define FORWARD(name, ...) \
    static auto real = reinterpret_cast<int (*)(__VA_ARGS__)>(dlsym(RTLD_NEXT, name));

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    HoldIfWatched(path);
    FORWARD("open", const char*, int, ...)
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    HoldIfWatched(path);
    FORWARD("open64", const char*, int, ...)
    return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    HoldIfWatched(path);
    FORWARD("openat", int, const char*, int, ...)
    return real(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    HoldIfWatched(path);
    FORWARD("openat64", int, const char*, int, ...)
    return real(dirfd, path, flags, mode);
}

}  // extern "C"
