/*
 * Splits byte-string paths by the flags of PathRules. Under Windows rules, separators are found by
 * walking whole characters with CharLength, so the second byte of a double-byte character is never
 * taken for a backslash. Under Linux rules a plain byte search is enough.
 */
#include "settings/PathRules.h"

#include "settings/AnsiText.h"

namespace zelvane {
namespace {

bool IsSeparatorByte(char c, const PathRules& rules) {
    return rules.backslashColon ? c == '\\' || c == ':' : c == '/';
}

}  // namespace

std::size_t LastSeparator(std::string_view path, const PathRules& rules) {
    if (!rules.backslashColon) return path.rfind('/');  // '/' is never a second byte
    std::size_t last = std::string_view::npos;
    // Stepping by CharLength lands only on character starts, so a trailing byte that equals a
    // backslash is skipped.
    for (std::size_t i = 0; i < path.size(); i += CharLength(path, i))
        if (IsSeparatorByte(path[i], rules)) last = i;
    return last;
}

bool IsSeparatorAt(std::string_view path, std::size_t i, const PathRules& rules) {
    if (i >= path.size() || !IsSeparatorByte(path[i], rules)) return false;
    if (!rules.backslashColon) return true;
    std::size_t j = 0;
    while (j < i) j += CharLength(path, j);
    return j == i;  // not the second byte of a double-byte character
}

std::string ExtractFilePath(std::string_view path, const PathRules& rules) {
    std::size_t sep = LastSeparator(path, rules);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileName(std::string_view path, const PathRules& rules) {
    std::size_t sep = LastSeparator(path, rules);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

bool IsRootFolder(std::string_view path, const PathRules& rules) {
    if (!rules.driveRoots) return path == "/";
    if (path == "\\") return true;
    // "C:" and "c:\" are roots; "C:\a" and "1:" are not.
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive && (path.size() == 2 || (path.size() == 3 && path[2] == '\\'));
}

bool StartsWithPath(std::string_view path, std::string_view prefix, const PathRules& rules) {
    if (prefix.size() > path.size()) return false;
    // Compares bytes only, with no name boundary: "C:\Gamesx" starts with "C:\Games".
    std::string_view head = path.substr(0, prefix.size());
    return rules.ignoreCase ? SameTextIgnoreCase(head, prefix) : head == prefix;
}

}  // namespace zelvane
