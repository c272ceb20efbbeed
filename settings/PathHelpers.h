// Path helpers on attachment paths and file names (GB18030 byte strings).
// Plain C++; the shell's icon, type name and clipboard are in platform/.
#pragma once

#include <string>
#include <string_view>

#include "settings/PathRules.h"

namespace zelvane {

// The name part without its extension; a path under 4 bytes (a drive root)
// stays as it is. "C:\a.b.c" -> "a.b", "C:\Games\" -> "".
std::string FileTitle(std::string_view path, const PathRules& rules = kLinuxPathRules);

// Rewrites `path` relative to `programDir` ("./x" or "../x") when it lies in
// that folder or its parent; only at a name boundary, never with a root as
// prefix. Otherwise leaves it. Returns `path`.
std::string& MakeRelativePath(std::string& path, std::string_view programDir,
                              const PathRules& rules = kLinuxPathRules);

enum class PathKind { Missing, File, Folder };

// The folder to browse for an attachment of the given kind: a folder as it is,
// a file's folder part (ending in a separator; "./" for a bare name), else "".
std::string AttachFolderFor(std::string_view path, PathKind kind,
                            const PathRules& rules = kLinuxPathRules);

// What is at `path` on this system (relative to the working directory);
// a web address or empty path is Missing.
PathKind ProbePath(std::string_view path);

// AttachFolderFor(path, ProbePath(path)) with this system's rules.
std::string GetAttachFolder(std::string_view path);

// True for "scheme:..." (scheme of 2+ letters) and "www." addresses.
bool IsWebAddress(std::string_view path);

// Map bytes (GB18030) <-> the name the file system uses (UTF-8).
std::string ToNativePath(std::string_view path);
std::string FromNativePath(std::string_view native);

}  // namespace zelvane
