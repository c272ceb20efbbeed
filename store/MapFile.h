// The ".zelv" map file: a little-endian image of records 0..Count, no signature.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/KnownFile.h"
#include "store/Node.h"

namespace zelvane {

// The most bytes read of another version of a map (a backup, a conflict file,
// the file as found before a save): far beyond any map, short of exhausting
// memory on a file that is none.
inline constexpr std::size_t kMaxMapVersionBytes = 1u << 30;

// What was repaired while loading a damaged but usable file (UTF-8 texts).
struct LoadReport {
    std::vector<std::string> repairs;
};

// Parses a whole file image into `nodes`. Throws MapFormatError (naming `path`)
// for bytes that cannot be a map, before `nodes` is touched: among them bytes
// that end before the records their header announces, or go on after them.
// Repairs what can be repaired and lists it in `report`.
void ParseMap(std::string_view bytes, const std::string& path, TNodes& nodes, LoadReport* report);

// The length that the header and records at the start of `bytes` describe;
// 0 when `bytes` ends before that (or the header is not a map's).
std::size_t MapLengthFromRecords(std::string_view bytes);

// The node count in the header of the map file at `path`; nothing when it
// is not a regular file, cannot be read or is shorter than a header.
std::optional<Word> ReadNodeCount(const std::string& path);

// The refusal of a file whose length is not what its records describe.
std::string WrongLengthText(const std::string& path, std::size_t described, std::size_t actual);

// Serialises records 0..Count. Throws FileError when a string is over 65535 bytes.
std::string SerializeMap(const TNodes& nodes, const std::string& path);

// Reads the file into `nodes`; on any error `nodes` stays as it was. A named
// pipe, device or folder is refused without waiting on it. `read`, when given,
// receives what identifies the version that was read.
// (The caller resets the history and lays the view out, see view/MapState.h.)
void LoadMapFile(TNodes& nodes, const std::string& path, LoadReport* report = nullptr,
                 KnownFile* read = nullptr);

// Writes the map safely (see SaveMapBytes in store/MapSave.h). On error the old file stays.
void SaveMap(const TNodes& nodes, const std::string& path);

}  // namespace zelvane
