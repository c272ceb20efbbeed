// Writing a map file without ever leaving half a map, and without replacing
// what is not ours to replace.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "store/FileStamp.h"

namespace zelvane {

// Whether the file that was in place when ours took its place (now at
// `displaced`) is the version the caller meant to replace.
using DisplacedCheck = std::function<bool(const std::string& displaced)>;

struct WriteOptions {
    // Runs before a write in place (see below) with the file's path, to keep
    // a copy of the old bytes; throwing stops the write.
    std::function<void(const std::string& target)> beforeInPlace;
    // Empty: whatever is there may be replaced. Otherwise a file found in
    // place at the moment of the swap that fails the check is kept under
    // ConflictPath instead of being deleted.
    DisplacedCheck isExpected;
    // Nothing may be there: a file that appears before the swap is kept
    // beside (as for a failed isExpected).
    bool expectNoFile = false;
    // Mode of a new file; the umask applies. An existing file keeps its own.
    unsigned newMode = 0666;
    // false: no fsync, for notes that can be written again (a crash may lose them).
    bool sync = true;
};

struct WriteOutcome {
    FileStamp stamp;            // of the file written
    std::string displacedPath;  // another program's version, kept here; "" when none
};

// Writes `bytes` as the file at `path`:
// - through symbolic links, even a dangling one (its target is created, the
//   link stays);
// - atomically: a temporary file beside it (its name within the file
//   system's limit), fsync, then swapped into place (renameat2 with
//   RENAME_EXCHANGE, so the displaced file can be looked at; a plain rename
//   where the file system refuses the exchange), keeping its mode (and owner,
//   when run as root);
// - in place when the folder refuses new files but the file itself is
//   writable; `beforeInPlace(target)` runs first.
// A read-only file (also for root), a folder, device or named pipe is never
// replaced: FileError "Cannot create file "<full path>". <reason>". Any other
// failure throws FileError naming the full path; the old file then stays.
WriteOutcome WriteMapFile(const std::string& bytes, const std::string& path,
                          const WriteOptions& options);

// The same with no check of what is replaced. Returns the stamp of the file written.
FileStamp SaveMapBytes(const std::string& bytes, const std::string& path,
                       const std::function<void(const std::string& target)>& beforeInPlace = {});

// The file that writing to `path` reaches: symbolic links followed, the last
// one even when it names nothing yet.
std::string WriteTarget(const std::string& path);

// "<folder>/<title> (冲突 YYYY-MM-DD HHMMSS).zelv" for the map at `path`
// (local time `now`); " 2", " 3"... before ".zelv" when that name is taken.
// A title too long for the file system is shortened to fit.
std::string ConflictPath(const std::string& path, std::time_t now);

// The moment between the temporary file being synced and its taking the
// file's place, where another program's rename may land. Tests play that
// program here; the program itself sets nothing.
void SetBeforeSwap(std::function<void(const std::string& target)> hook);

}  // namespace zelvane
