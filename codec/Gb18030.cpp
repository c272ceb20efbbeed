/*
 * Converts between GB18030 bytes and Unicode through iconv, with a fast path that returns
 * ASCII-only input without calling iconv at all. Each thread keeps one Converter per direction,
 * and every Run resets its state first, so calls do not leak into each other. Decoding goes from
 * GB18030 to UTF-32LE bytes, which are then assembled into code points. Whenever iconv stops
 * early, the caller replaces the byte at the stop and resumes after it, so every input byte yields
 * output.
 */
#include "codec/Gb18030.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace zelvane {
namespace {

// One conversion descriptor per direction and thread: iconv_open is costly.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; returns the bytes consumed, stops at a bad sequence.
    size_t Run(const char* in, size_t inLeft, std::string& out) {
        // Resets the conversion state, so shift state left by an earlier call on the same thread
        // cannot change this result.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        size_t start = inLeft;
        char buffer[1024];
        char* src = const_cast<char*>(in);
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            // E2BIG only means the 1024-byte buffer is full, so the loop drains it and continues;
            // any other error leaves src and inLeft at the offending byte, so the count returned
            // stops just before it.
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) break;
        }
        return start - inLeft;
    }

private:
    iconv_t cd_;
};

Converter& Decoder() {
    thread_local Converter converter("UTF-32LE", "GB18030");
    return converter;
}

Converter& Encoder() {
    thread_local Converter converter("GB18030", "UTF-8");
    return converter;
}

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

void AppendUtf32(std::u32string& out, const std::string& utf32le) {
    // Reads whole 4-byte groups as little-endian, as the UTF-32LE decoder writes them.
    for (size_t i = 0; i + 4 <= utf32le.size(); i += 4) {
        auto b = reinterpret_cast<const unsigned char*>(utf32le.data() + i);
        out.push_back(char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 |
                      char32_t(b[3]) << 24);
    }
}


}  // namespace

// Example: U+4E2D takes the three-byte branch, giving 0xE0|0x4, 0x80|0x38 and 0x80|0x2D, which is
// E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::u32string DecodeGb18030(std::string_view bytes, bool escapeInvalid) {
    std::u32string out;
    out.reserve(bytes.size());
    if (IsAscii(bytes)) {
        for (unsigned char c : bytes) out.push_back(c);
        return out;
    }
    std::string utf32;
    size_t pos = 0;
    while (pos < bytes.size()) {
        utf32.clear();
        pos += Decoder().Run(bytes.data() + pos, bytes.size() - pos, utf32);
        AppendUtf32(out, utf32);
        // A truncated sequence at the end also stops Run here: a lone trailing 0x81 becomes 0xDC81
        // with escapeInvalid, otherwise U+FFFD, and decoding resumes one byte later.
        if (pos < bytes.size()) {  // a byte that starts no valid sequence
            unsigned char bad = bytes[pos++];
            out.push_back(escapeInvalid ? char32_t(0xDC00 + bad) : char32_t(0xFFFD));
        }
    }
    return out;
}

std::string Gb18030ToUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    for (char32_t c : DecodeGb18030(bytes)) AppendUtf8(out, c);
    return out;
}

std::string Utf8ToGb18030(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        pos += Encoder().Run(utf8.data() + pos, utf8.size() - pos, out);
        if (pos < utf8.size()) {
            // Each byte the encoder rejects becomes one '?', and encoding restarts right after it.
            out += '?';
            ++pos;
        }
    }
    return out;
}

bool IsValidGb18030(std::string_view bytes) {
    if (IsAscii(bytes)) return true;
    std::string utf32;
    // Valid only when a single Run consumes every byte; a sequence cut short at the end counts as
    // invalid.
    return Decoder().Run(bytes.data(), bytes.size(), utf32) == bytes.size();
}

}  // namespace zelvane
