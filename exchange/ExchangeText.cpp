/*
 * Text helpers shared by export and import. Map bytes are GB18030 and the outside formats are
 * UTF-8, so conversions go through ValidUtf8, which puts U+FFFD in place of each byte that starts
 * no well-formed sequence. The other functions turn attachments into URIs and back with percent
 * encoding, and convert Unix seconds to and from node time using the local offset. They also
 * shorten texts to the field limit or to a number of characters without splitting a character.
 */
#include "exchange/ExchangeText.h"

#include <cmath>
#include <ctime>

#include "codec/Gb18030.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

// This is U+FFFD, the replacement character, encoded as UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    // Lead bytes C0 and C1 could only start overlong two-byte forms and give 0, as do the
    // continuation bytes 80 to BF; for example, C3 A9 gives 2, while C3 followed by 41 gives 0.
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char d = byte(i + 1);
    if (c == 0xE0 && d < 0xA0) return 0;   // overlong
    if (c == 0xED && d >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && d < 0x90) return 0;   // overlong
    if (c == 0xF4 && d >= 0x90) return 0;  // beyond U+10FFFF
    return n;
}

// The slash counts as unreserved, so path separators stay readable in a file URI.
bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Every other byte becomes %XX in capitals, so a space gives %20 and the two bytes of é give
// %C3%A9.
std::string PercentEncode(std::string_view s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (Unreserved(c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        int hi, lo;
        // A % without two hex digits after it is kept as it is, so 100% and %zz pass through
        // unchanged, while a%2Fb gives a/b.
        if (s[i] == '%' && i + 2 < s.size() && (hi = HexValue(s[i + 1])) >= 0 &&
            (lo = HexValue(s[i + 2])) >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string MapToUtf8(std::string_view bytes) { return Gb18030ToUtf8(bytes); }

// The text is validated first, so a bad byte reaches the GB18030 encoder as U+FFFD.
std::string Utf8ToMap(std::string_view utf8) { return Utf8ToGb18030(ValidUtf8(utf8)); }

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (std::size_t n = SequenceLength(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string XmlSafe(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = utf8[i];
        // Tab, newline and carriage return are the only controls below 0x20 that XML allows.
        bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // U+FFFE and U+FFFF are not characters in XML either.
        bool nonCharacter = c == 0xEF && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
                            (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF');
        if (control) {
            out += kReplacement;
        } else if (nonCharacter) {
            out += kReplacement;
            // This skips the other two bytes of the non-character that was just replaced.
            i += 2;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string AttachToUri(std::string_view attach) {
    if (attach.empty() || IsWebAddress(attach)) return std::string(attach);
    if (attach.front() == '/') return "file://" + PercentEncode(attach);
    return PercentEncode(attach);
}

std::string UriToAttach(std::string_view uri) {
    if (uri.substr(0, 7) == "file://") {
        std::string_view rest = uri.substr(7);
        if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
        return PercentDecode(rest);
    }
    // The one-slash form file:/x keeps its slash, because substr(5) starts at it.
    if (uri.substr(0, 6) == "file:/") return PercentDecode(uri.substr(5));
    if (IsWebAddress(uri)) return std::string(uri);
    return PercentDecode(uri);
}

double UnixToNodeTime(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    long offset = ::localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    // The result is whole days from the Unix epoch plus 25569, taken after shifting to local time;
    // with a zero offset, 86400 seconds gives 25570.0 and 43200 gives 25569.5.
    return double(seconds + offset) / 86400.0 + 25569.0;
}

std::optional<std::int64_t> NodeTimeToUnix(double days) {
    // Out-of-range days give nullopt, and the comparison is also false for NaN, which is how NaN
    // is refused.
    if (!(days >= -657434.0 && days <= 2958466.0)) return std::nullopt;  // NaN too
    // Days are rounded to whole seconds before the local offset is removed.
    auto local = static_cast<std::int64_t>(std::llround((days - 25569.0) * 86400.0));
    std::time_t t = static_cast<std::time_t>(local);
    std::tm tm{};
    long offset = ::localtime_r(&t, &tm) ? tm.tm_gmtoff : 0;
    return local - offset;
}

double NowNodeTime() { return UnixToNodeTime(std::time(nullptr)); }

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool CutToFieldLimit(std::string& bytes) {
    // A text within the limit is left untouched and false is returned.
    if (bytes.size() <= kMaxFieldBytes) return false;
    const std::string ellipsis = Utf8ToMap("…");
    // room leaves space for the ellipsis's bytes, so the result never exceeds kMaxFieldBytes.
    const std::size_t room = kMaxFieldBytes - ellipsis.size();
    // GB18030: one byte below 0x81, else two, or four when the second is a digit.
    std::size_t keep = 0;
    while (keep < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[keep]);
        std::size_t length = 1;
        // A lead byte in the last position counts as a single byte, so nothing is read past the
        // end.
        if (lead >= 0x81 && lead <= 0xFE && keep + 1 < bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[keep + 1]);
            length = second >= 0x30 && second <= 0x39 ? 4 : 2;
        }
        // The loop stops before the first character that would overrun room, so no character is
        // split.
        if (keep + length > room) break;
        keep += length;
    }
    bytes.resize(keep);
    bytes += ellipsis;
    return true;
}

std::string ShortText(std::string_view utf8, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < utf8.size(); ++at) {
        // Continuation bytes are skipped, so count advances once per character.
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue;
        // Reaching character number chars means more text remains; for example, abcd with 2 gives
        // ab…, while ab with 2 comes back unchanged.
        if (count++ == chars) return std::string(utf8.substr(0, at)) + "…";
    }
    return std::string(utf8);
}

}  // namespace zelvane
