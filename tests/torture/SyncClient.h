// A stand-in for a file synchronisation client: it puts its own version of a
// map file in place by one of the ways such programs use.
#pragma once

#include <cstdint>
#include <string>

namespace zelvane::torture {

enum class SyncMethod { TempAndRename = 0, InPlace = 1, DeleteAndCreate = 2 };

struct SyncWrite {
    bool ok = false;
    std::uint64_t hash = 0;      // of the version written
    std::uint64_t replaced = 0;  // of the bytes that were there (0: none)
    std::string error;
};

// Writes a version of the map at `path`: what is there now with one node of
// its own added (named `mark`), or a small map of its own when that does not load.
SyncWrite WriteSyncVersion(const std::string& path, SyncMethod method, const std::string& mark);

}  // namespace zelvane::torture
