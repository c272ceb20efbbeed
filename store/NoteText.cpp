/*
 * Escapes and reads the line-based key=value notes. Percent, newline, carriage return and NUL
 * bytes become %XX through AppendEscapedByte, and UnescapeNoteValue turns them back with HexValue,
 * accepting either hex case. ReadNote splits a text at newlines, demands the given first line, and
 * passes each later line's key and unescaped value to a callback.
 */
#include "store/NoteText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "codec/Hex.h"

namespace zelvane {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ReadNoteNumber(std::string_view value, unsigned long long& out) {
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, out);
    // Empty, signed, partly numeric or overflowing values fail, because from_chars must consume
    // every byte without an error.
    return !value.empty() && ec == std::errc() && ptr == end;
}

std::string HashName(std::string_view text) {
    // 64-bit FNV-1a: start from the standard offset basis, then xor in each byte and multiply by
    // the FNV prime. The result is printed as 16 lowercase hex digits.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return name;
}

std::string EscapeNoteValue(std::string_view value) {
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

std::optional<std::string> UnescapeNoteValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // Two hex digits must follow the percent sign. For "a%4" (size 3) at i=1, 3 >= 3 rejects
        // it, while "%41" at i=0 gives 'A'.
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = HexValue(value[i + 1]), low = HexValue(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

bool ReadNote(std::string_view text, std::string_view firstLine, std::size_t maxBytes,
              const std::function<void(std::string_view key, std::string value)>& onValue) {
    if (text.size() > maxBytes) return false;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (first) {
            if (line != firstLine) return false;
            first = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        // A line without '=' is skipped rather than treated as an error.
        if (eq == std::string_view::npos) continue;
        std::optional<std::string> value = UnescapeNoteValue(line.substr(eq + 1));
        if (!value) return false;
        onValue(line.substr(0, eq), std::move(*value));
    }
    // An empty text has no first line and is rejected. A final newline adds no extra line.
    return !first;
}

}  // namespace zelvane
