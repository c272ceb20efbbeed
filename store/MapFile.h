// The ".zelv" map file: a little-endian image of records 0..Count, no signature.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/Node.h"

namespace zelvane {

// What was repaired while loading a damaged but usable file (UTF-8 texts).
struct LoadReport {
    std::vector<std::string> repairs;
};

// Parses a whole file image into `nodes`. Throws MapFormatError (naming `path`)
// for a file that cannot be a map, before `nodes` is touched; repairs what can
// be repaired and lists it in `report`. Bytes after the last record are ignored.
void ParseMap(std::string_view bytes, const std::string& path, TNodes& nodes,
              LoadReport* report);

// Serialises records 0..Count. Throws FileError when a string is over 65535 bytes.
std::string SerializeMap(const TNodes& nodes, const std::string& path);

// Reads the file into `nodes`; on any error `nodes` stays as it was.
// (The caller resets the history and lays the view out, see view/MapState.h.)
void LoadMapFile(TNodes& nodes, const std::string& path, LoadReport* report = nullptr);

// Writes the map atomically: a temporary file in the same folder, fsync,
// rename over the target keeping its permissions. On error the old file stays.
void SaveMap(const TNodes& nodes, const std::string& path);

}  // namespace zelvane
