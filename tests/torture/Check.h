// What must hold after a torture run, checked on the files it left:
// - every change of a map older than the saving delay (every change, for a
//   map that was left or a session that ended on a signal) is in the map
//   file, or in a conflict copy, recovery copy offered at the next start, or
//   backup of that map - or in a later version that grew from it;
// - every version the sync client wrote is still somewhere, or a later
//   version that grew from it (the user's edits of it, the sync client's next);
// - every map file, copy and backup loads without repair;
// - no file of one map holds a name given to the other.
// A change that a full or read-only disk kept from being written, or that
// the sync client overwrote after it was saved, is excused (and said so).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torture/Log.h"
#include "torture/World.h"

namespace zelvane::torture {

constexpr std::int64_t kDelayMs = 2000;   // the keeper's saving delay
constexpr std::int64_t kSlackMs = 500;    // a save's own time
constexpr std::int64_t kRetryMs = 30000;  // a failed save is tried again after this

// `initial`: the hashes of the maps the run started with.
std::vector<std::string> CheckRun(const Log& log, const World& world,
                                  const std::vector<std::uint64_t>& initial);

}  // namespace zelvane::torture
