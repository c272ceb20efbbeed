// Byte strings in code page 936 / GB18030: a byte from 0x81 to 0xFE starts a
// double-byte character, whose second byte may look like an ASCII letter or
// a backslash but is neither.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelvane {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes of the character that starts at `i` (1, or 2 for a lead byte with a follower).
inline std::size_t CharLength(std::string_view s, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Equal, with ASCII letters of single-byte characters compared without case.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

// Trims spaces and tabs at both ends.
std::string_view TrimBlanks(std::string_view s);

}  // namespace zelvane
