// Moments inside the program's own saves. The torture executable defines
// fsync() and write() itself, so every call the store makes passes here first:
// a sync client can write its version while our temporary file is being
// synced, a kill can land between the write and the rename, and (where disks
// cannot be mounted) writes under a folder can fail as on a full or read-only disk.
#pragma once

#include <functional>
#include <string>

namespace zelvane::torture {

// Called once, at the next fsync of a file in `folder` that is not a map
// (a temporary file: before the rename), or of `folder` itself (after it).
struct SaveMoment {
    std::string folder;
    bool afterRename = false;
    std::function<void()> action;
};
void ArmSaveMoment(SaveMoment moment);
void DisarmSaveMoment();

// Whatever is written under `folder` after the fsync of a file there gets a
// later file time than what was written before it: the file system's clock
// ticks only every few milliseconds, which a real session spends many times
// over between a map's save and its recovery copy, and the torture test does not.
void TickAfterSyncsUnder(const std::string& folder);

// Writes under `folder` fail with `error` (ENOSPC, EROFS) until cleared.
void FailWritesUnder(const std::string& folder, int error);
void StopFailingWritesUnder(const std::string& folder);

}  // namespace zelvane::torture
