/*
 * Makes and lifts disk faults on the maps disk and the home disk, either as real tmpfs conditions
 * or as per-process write failures. The choice is made once in the constructor and stored in the
 * shared log. FaultOn, FaultOff and Reapply read that flag and the per-disk fault state kept in
 * the log. The destructor lifts both faults before unmounting and deleting the base folder.
 */
#include "torture/Disks.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "torture/Hooks.h"

namespace zelvane::torture {
namespace {

// Used both for the first mount and for the remount that makes a read-only disk writable again.
constexpr const char* kSize = "size=1m";

bool MountTmpfs(const std::string& folder) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, kSize) == 0;
}

std::string FillerOf(const std::string& folder) { return folder + "/.filler"; }

}  // namespace

Disks::Disks(const std::string& base, Log& log)
    : base_(base), maps_(base + "/maps"), home_(base + "/home"), log_(log) {
    std::filesystem::create_directories(maps_);
    std::filesystem::create_directories(home_);
    // This short-circuits, so each step runs only if the one before succeeded. The recursive
    // private remount of / keeps the new tmpfs mounts out of the parent namespace. mounted is
    // false unless all four steps succeeded, and then FaultOn uses write failing instead.
    log_.mounted = ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               MountTmpfs(maps_) && MountTmpfs(home_);
}

Disks::~Disks() {
    FaultOff(Disk::Maps);
    FaultOff(Disk::Home);
    if (log_.mounted) {
        ::umount2(maps_.c_str(), MNT_DETACH);
        ::umount2(home_.c_str(), MNT_DETACH);
    }
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
}

bool Disks::FaultOn(Disk disk, FaultKind kind) {
    const int d = int(disk);
    // A fault already on is not stacked, and false is returned.
    if (log_.faulty[d]) return false;
    const std::string& folder = Folder(disk);
    if (!log_.mounted) {
        FailWritesUnder(folder, kind == FaultKind::Full ? ENOSPC : EROFS);
    } else if (kind == FaultKind::ReadOnly) {
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return false;  // a file open for writing: the disk stays as it is
    } else {
        StopFailingWritesUnder(folder);
        const int fd = ::open(FillerOf(folder).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        static const char block[4096] = {};
        // Whole blocks are written until one is refused, then single bytes fill the last partial
        // block, so any later write fails.
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    log_.faulty[d] = true;
    log_.faultKind[d] = kind;
    return true;
}

void Disks::FaultOff(Disk disk) {
    const int d = int(disk);
    if (!log_.faulty[d]) return;
    const std::string& folder = Folder(disk);
    if (!log_.mounted) {
        StopFailingWritesUnder(folder);
    } else if (log_.faultKind[d] == FaultKind::ReadOnly) {
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, kSize);
    } else {
        ::unlink(FillerOf(folder).c_str());
    }
    log_.faulty[d] = false;
}

// A mount fault stays with the namespace, but failing writes belong to one process, so each new
// session sets them again.
void Disks::Reapply() {
    if (log_.mounted) return;
    for (Disk disk : {Disk::Maps, Disk::Home})
        if (log_.faulty[int(disk)])
            FailWritesUnder(Folder(disk),
                            log_.faultKind[int(disk)] == FaultKind::Full ? ENOSPC : EROFS);
}

}  // namespace zelvane::torture
