/*
 * Checks a map name byte by byte against the file-name rules of Linux or, when
 * rules.backslashColon is set, Windows, and returns the first problem as UTF-8 words for the user.
 * Characters are read as GB18030, so second bytes are never tested as ASCII.
 */
#include "settings/FileNameCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "settings/AnsiText.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

constexpr std::size_t kMaxNameBytes = 255;  // of the file name, as the file system holds it

std::string Quoted(std::string_view what) { return "“" + std::string(what) + "”"; }

bool IsWindowsDeviceName(std::string_view name) {
    // Only the part before the first dot counts, with trailing spaces dropped and letters
    // uppercased: "nul.txt" and "Com3 .zelv" are reserved, but "COM0" and "CONS" are not.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : kDevices)
        if (stem == d) return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string FileNameProblem(std::string_view name, std::string_view extension,
                            const PathRules& rules) {
    const bool windows = rules.backslashColon;
    for (std::size_t i = 0; i < name.size(); i += CharLength(name, i)) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (CharLength(name, i) > 1) continue;  // a double-byte character is never a separator
        if (c == 0) return "不能含有空字符";
        if (c == '/') return "不能含有" + Quoted("/");
        if (!windows) continue;
        if (std::strchr("\\:*?\"<>|", c)) return "不能含有" + Quoted(std::string(1, char(c)));
        if (c < 0x20) return "不能含有控制字符";
    }
    if (windows) {
        if (!name.empty() && (name.back() == '.' || name.back() == ' '))
            return "不能以句点或空格结尾";
        if (IsWindowsDeviceName(name)) return Quoted(ToNativePath(name)) + "是系统保留的名称";
    }
    std::string file(name);
    file += extension;
    // The limit is counted in native UTF-8 bytes with the extension: a two-byte GB18030 character
    // takes two or three bytes there, so fewer than 255 map bytes may already be too long.
    if (ToNativePath(file).size() > kMaxNameBytes) return "太长了";
    return {};
}

}  // namespace zelvane
