// The names that sync engines (and this program) give the second version of a
// file that was changed in two places, and finding those of one map.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

enum class ConflictSource {
    Syncthing,  // <stem>.sync-conflict-YYYYMMDD-HHMMSS-<device><ext>
    Nextcloud,  // <stem> (conflicted copy YYYY-MM-DD HHMMSS)<ext>
    Dropbox,    // <stem> (<host>'s conflicted copy YYYY-MM-DD)<ext>
    Program,    // <stem> (冲突 YYYY-MM-DD HHMMSS)<ext>, " 2"... before <ext> when taken
};

// The conflict file name `source` gives a second version of the file named
// `mapName` (a name, no folder) at local time `when`; `who` is Syncthing's
// device id or Dropbox's host name, unused otherwise.
std::string ConflictFileName(ConflictSource source, std::string_view mapName, const std::tm& when,
                             std::string_view who = {});

struct ConflictFile {
    std::string name;  // as in the listing
    ConflictSource source;
    std::string when;  // "YYYY-MM-DD HH:MM:SS" ("YYYY-MM-DD" from Dropbox)
    std::string who;   // device or host, where the name holds one
};

// The names in `listing` (file names of one folder) that are conflict files
// of the map named `mapName`, oldest first.
std::vector<ConflictFile> FindConflictFiles(const std::vector<std::string>& listing,
                                            std::string_view mapName);

}  // namespace zelvane
