// How a path string splits into folder, name and extension. Paths are byte
// strings as the map stores them (GB18030 / code page 936).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvane {

struct PathRules {
    char separator;       // the separator this system writes
    bool backslashColon;  // '\\' and ':' separate (Windows); else only '/'
    bool ignoreCase;      // names match without regard to ASCII letter case
    bool driveRoots;      // "C:\" style roots (Windows)
};

// '/' separates, case matters, "/" is the root: what the program uses here.
inline constexpr PathRules kLinuxPathRules{'/', false, false, false};
// Backslash and colon separate (not a backslash that is the second byte of a
// double-byte character), "C:\" is a root, case is ignored.
inline constexpr PathRules kWindowsPathRules{'\\', true, true, true};

// Index of the last separator, or npos.
std::size_t LastSeparator(std::string_view path, const PathRules& rules);
bool IsSeparatorAt(std::string_view path, std::size_t i, const PathRules& rules);

// Everything up to and including the last separator ("" when there is none).
std::string ExtractFilePath(std::string_view path, const PathRules& rules);
// What follows the last separator.
std::string ExtractFileName(std::string_view path, const PathRules& rules);

// "/" , "C:\", "C:", "\" : a folder with no parent.
bool IsRootFolder(std::string_view path, const PathRules& rules);

// Does `path` begin with `prefix`, letter case as the rules say (double-byte aware)?
bool StartsWithPath(std::string_view path, std::string_view prefix, const PathRules& rules);

}  // namespace zelvane
