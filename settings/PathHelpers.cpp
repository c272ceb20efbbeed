#include "settings/PathHelpers.h"

#include <sys/stat.h>

#include "codec/Gb18030.h"
#include "settings/AnsiText.h"

namespace zelvane {
namespace {

// The folder without its trailing separator, unless it is a root.
std::string WithoutTrailingSeparator(std::string_view folder, const PathRules& rules) {
    if (!folder.empty() && folder.back() == rules.separator && !IsRootFolder(folder, rules) &&
        IsSeparatorAt(folder, folder.size() - 1, rules))
        folder.remove_suffix(1);
    return std::string(folder);
}

// Replaces `prefix` by `replacement` when the path lies in that folder: what
// follows must be empty or start a new name, so "Map2" is not inside "Map".
bool ReplacePrefix(std::string& path, const std::string& prefix, const char* replacement,
                   const PathRules& rules) {
    if (prefix.empty() || IsRootFolder(prefix, rules) || !StartsWithPath(path, prefix, rules))
        return false;
    std::size_t n = prefix.size();
    if (n < path.size() && !(path[n] == rules.separator && IsSeparatorAt(path, n, rules)))
        return false;
    path.replace(0, n, replacement);
    return true;
}

}  // namespace

std::string FileTitle(std::string_view path, const PathRules& rules) {
    if (path.size() < 4) return std::string(path);
    std::string name = ExtractFileName(path, rules);
    std::size_t dot = name.rfind('.');  // '.' is never the second byte of a character
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string& MakeRelativePath(std::string& path, std::string_view programDir,
                              const PathRules& rules) {
    std::string folder = WithoutTrailingSeparator(programDir, rules);
    if (ReplacePrefix(path, folder, ".", rules)) return path;
    std::string parent = WithoutTrailingSeparator(ExtractFilePath(folder, rules), rules);
    ReplacePrefix(path, parent, "..", rules);
    return path;
}

std::string AttachFolderFor(std::string_view path, PathKind kind, const PathRules& rules) {
    switch (kind) {
        case PathKind::Folder:
            return std::string(path);
        case PathKind::File: {
            std::string folder = ExtractFilePath(path, rules);
            // A bare name lies in the working directory; browse that.
            return folder.empty() ? std::string(".") + rules.separator : folder;
        }
        case PathKind::Missing:
            break;
    }
    return {};
}

bool IsWebAddress(std::string_view path) {
    if (path.size() >= 4 && SameTextIgnoreCase(path.substr(0, 4), "www.")) return true;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (path.empty() || !alpha(path[0])) return false;
    std::size_t i = 1;
    while (i < path.size() && (alpha(path[i]) || (path[i] >= '0' && path[i] <= '9') ||
                               path[i] == '+' || path[i] == '-' || path[i] == '.'))
        ++i;
    // One letter before the colon is a drive, not a scheme.
    return i >= 2 && i < path.size() && path[i] == ':';
}

PathKind ProbePath(std::string_view path) {
    if (path.empty() || IsWebAddress(path)) return PathKind::Missing;
    struct stat st {};
    if (::stat(ToNativePath(path).c_str(), &st) != 0) return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

std::string GetAttachFolder(std::string_view path) {
    return AttachFolderFor(path, ProbePath(path), kLinuxPathRules);
}

std::string ToNativePath(std::string_view path) { return Gb18030ToUtf8(path); }

std::string FromNativePath(std::string_view native) { return Utf8ToGb18030(native); }

}  // namespace zelvane
