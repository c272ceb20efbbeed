#include "tools/map/Text.h"

#include "codec/Gb18030.h"

namespace zelvane::maptool {
namespace {

std::string Hex(const std::string& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace

std::string DisplayText(const std::string& bytes) {
    if (IsValidGb18030(bytes)) return Gb18030ToUtf8(bytes);
    return Gb18030ToUtf8(bytes) + " [hex " + Hex(bytes) + "]";
}

nlohmann::json JsonText(const std::string& bytes) {
    if (IsValidGb18030(bytes)) return Gb18030ToUtf8(bytes);
    return {{"text", Gb18030ToUtf8(bytes)}, {"hex", Hex(bytes)}};
}

}  // namespace zelvane::maptool
