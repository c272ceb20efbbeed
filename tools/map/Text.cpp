#include "tools/map/Text.h"

#include "codec/Gb18030.h"
#include "codec/Hex.h"

namespace zelvane::maptool {
std::string DisplayText(const std::string& bytes) {
    if (IsValidGb18030(bytes)) return Gb18030ToUtf8(bytes);
    return Gb18030ToUtf8(bytes) + " [hex " + HexBytes(bytes) + "]";
}

nlohmann::json JsonText(const std::string& bytes) {
    if (IsValidGb18030(bytes)) return Gb18030ToUtf8(bytes);
    return {{"text", Gb18030ToUtf8(bytes)}, {"hex", HexBytes(bytes)}};
}

}  // namespace zelvane::maptool
