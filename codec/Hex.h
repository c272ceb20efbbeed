// Bytes written as hexadecimal digits: escapes in addresses and recovery
// notes ("%2F"), and the raw bytes of strings that are no valid text.
#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Appends `prefix` (if any) and the byte's two digits, upper case as
// percent-encoding writes them.
inline void AppendEscapedByte(std::string& out, unsigned char byte, char prefix = '%') {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

// Every byte as two lower-case digits: "d6d0" for the GB18030 of "中".
inline std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace zelvane
