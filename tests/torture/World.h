// Where a torture run keeps its files: two maps on the maps disk (and a
// third made by New), the program's backups and recovery copies on the home
// disk.
#pragma once

#include <string>

namespace zelvane::torture {

struct World {
    std::string mapsFolder, homeFolder;
    std::string mapPath[3];  // A and B exist at the start; C is made by New
    std::string BackupsFolder() const { return homeFolder + "/data/zelvane/backups"; }
    std::string RecoveryFolder() const { return homeFolder + "/state/zelvane/recovery"; }
};

constexpr int kMaps = 3;

// Map 0 is "A", map 1 "B", map 2 "C": every name an edit gives a node starts with the
// map's letter and a colon, so that an edit that reaches the other map shows.
inline char Letter(int map) { return char('A' + map); }

}  // namespace zelvane::torture
