// The two disks of a torture run: one for the maps, one for the home folder
// (backups and recovery copies). Each is a small tmpfs of its own in a private
// mount namespace, made full by a filler file or read-only by a remount. Where
// mounting is not permitted, the faults are made by the write() of this
// program failing instead (see Hooks.h), and the run says so.
#pragma once

#include <string>

#include "torture/Log.h"

namespace zelvane::torture {

class Disks {
public:
    // In the calling process, which must be a process of its own (the mount
    // namespace is changed). `base` is an empty folder.
    // The fault state lives in `log`, shared by every session of the run.
    Disks(const std::string& base, Log& log);
    ~Disks();
    bool Mounted() const { return log_.mounted; }
    const std::string& Folder(Disk disk) const { return disk == Disk::Maps ? maps_ : home_; }

    // Returns false (and changes nothing) when the fault cannot be made.
    bool FaultOn(Disk disk, FaultKind kind);
    void FaultOff(Disk disk);
    bool Faulty(Disk disk) const { return log_.faulty[int(disk)]; }
    // In a new session process: failing writes are a property of the process.
    void Reapply();

private:
    std::string base_, maps_, home_;
    Log& log_;
};

}  // namespace zelvane::torture
