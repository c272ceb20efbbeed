// Where a torture run keeps its files: two maps on the maps disk, the
// program's backups and recovery copies on the home disk.
#pragma once

#include <string>

namespace zelvane::torture {

struct World {
    std::string mapsFolder, homeFolder;
    std::string mapPath[2];
    std::string BackupsFolder() const { return homeFolder + "/data/zelvane/backups"; }
    std::string RecoveryFolder() const { return homeFolder + "/state/zelvane/recovery"; }
};

// Map 0 is "A", map 1 "B": every name an edit gives a node starts with the
// map's letter and a colon, so that an edit that reaches the other map shows.
inline char Letter(int map) { return char('A' + map); }

}  // namespace zelvane::torture
