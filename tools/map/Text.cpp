/*
 * Renders GB18030 map strings and time values for a terminal or for JSON, adding hex or raw bits
 * wherever the plain form would lose information.
 */
#include "tools/map/Text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "codec/Gb18030.h"
#include "codec/Hex.h"

namespace zelvane::maptool {
std::string DisplayText(const std::string& bytes) {
    if (IsValidGb18030(bytes)) return Gb18030ToUtf8(bytes);
    return Gb18030ToUtf8(bytes) + " [hex " + HexBytes(bytes) + "]";
}

nlohmann::json JsonText(const std::string& bytes) {
    const std::string utf8 = Gb18030ToUtf8(bytes);
    // The plain string is used only when the bytes decode and re-encode to exactly themselves;
    // otherwise the hex keeps the original bytes.
    if (IsValidGb18030(bytes) && Utf8ToGb18030(utf8) == bytes) return utf8;
    return {{"text", utf8}, {"hex", HexBytes(bytes)}};
}

nlohmann::json JsonTime(double time) {
    if (std::isfinite(time)) return time;
    char bits[17];
    std::snprintf(bits, sizeof bits, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(time)));
    return {{"bits", bits}};
}

}  // namespace zelvane::maptool
