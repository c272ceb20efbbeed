// Another version of the open map that arrived from elsewhere: the map's own
// file replaced by a sync engine or another program, or a conflict file that
// a sync engine (or this program) left beside it. Looked at first, then taken
// in (see MapDocument::Take), so that the window can ask about conflicts in
// between.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "merge/ConflictNames.h"
#include "merge/IncomingVersion.h"
#include "store/KnownFile.h"

namespace zelvane {

struct Arrival {
    bool conflictFile = false;  // else the map's own file
    ConflictSource source = ConflictSource::Program;  // conflictFile
    std::string path;   // the file read (native)
    std::string bytes;  // as read
    KnownFile read;     // the file as read: a save is checked against it
    std::uint64_t mapId = 0;  // the open map it is for
    // The window's map holds no edit since the version last read or written.
    bool noLocalEdits = false;
    // ...nor any edit since it was opened (an edit saved already counts).
    bool noEditThisSession = false;
    // The file changed while it was read, or does not read as a map (yet):
    // a sync engine may still be writing it.
    bool unsettled = false;
    // The merge as it would be made now, this machine's values winning.
    IncomingMerge preview;
    // What it was merged against (kept to merge again with the user's choices).
    std::optional<std::string> base;
    std::vector<std::string> older;
};

enum class ArrivalResult {
    Merged,      // merged into the open map and saved
    Reloaded,    // no edit here: the other version became the open map
    KeptBeside,  // no merge possible: the window's map went beside as "(冲突 …)"
    LeftAlone,   // not merged: not a map (yet), or another map (reason says)
    Stale,       // another map is open now
};

struct ArrivalOutcome {
    ArrivalResult result = ArrivalResult::LeftAlone;
    bool conflictFile = false;
    std::string path;        // the arrival's file (native)
    int changes = 0;         // changes of the other version the map now holds
    std::vector<Conflict> conflicts;  // with the values chosen
    std::string besidePath;  // KeptBeside
    std::string reason;      // LeftAlone: why (UTF-8)
    std::string keptAt;      // the other version's copy in the backups
    // The merged map is the open map but could not reach its file yet
    // (prompt saving tries again); UTF-8.
    std::string saveError;
};

}  // namespace zelvane
