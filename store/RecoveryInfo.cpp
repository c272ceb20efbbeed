#include "store/RecoveryInfo.h"

#include "codec/Hex.h"

namespace zelvane {
namespace {

constexpr std::string_view kFirstLine = "zelvane recovery copy";
constexpr std::size_t kMaxInfoBytes = 64 * 1024;

std::string Escape(std::string_view value) {
    std::string out;
    for (unsigned char c : value) {
        if (c == '%' || c == '\n' || c == '\r' || c == '\0') {
            AppendEscapedByte(out, c);
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = HexValue(value[i + 1]), low = HexValue(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::string FormatRecoveryInfo(const RecoveryInfo& info) {
    return std::string(kFirstLine) + "\nname=" + Escape(info.name) + "\npath=" + Escape(info.path) +
           "\nnew=" + (info.madeByNew ? "1" : "0") + "\n";
}

std::optional<RecoveryInfo> ParseRecoveryInfo(std::string_view text) {
    if (text.size() > kMaxInfoBytes) return std::nullopt;
    RecoveryInfo info;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (first) {
            if (line != kFirstLine) return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        std::optional<std::string> value = Unescape(line.substr(eq + 1));
        if (!value) return std::nullopt;
        if (key == "name") info.name = std::move(*value);
        if (key == "path") info.path = std::move(*value);
        if (key == "new") info.madeByNew = *value == "1";
    }
    if (first || info.path.empty() || info.path.front() != '/') return std::nullopt;
    return info;
}

}  // namespace zelvane
