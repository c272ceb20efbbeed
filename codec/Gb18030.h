// The map's and the settings file's text encoding: code page 936 read and
// written as GB18030 (its superset) through glibc's iconv. Plain C++, no Qt.
#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Decodes GB18030 bytes to code points. A byte that starts no valid sequence
// becomes U+FFFD, or, with `escapeInvalid`, 0xDC00 + the byte, so that it
// stays distinct from every character and from other invalid bytes.
std::u32string DecodeGb18030(std::string_view bytes, bool escapeInvalid = false);

// Decodes to UTF-8 for display; invalid bytes show as U+FFFD.
// Appends code point `c` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

std::string Gb18030ToUtf8(std::string_view bytes);

// Encodes UTF-8 text as GB18030; every Unicode character has a form there.
// Invalid UTF-8 bytes are stored as "?".
std::string Utf8ToGb18030(std::string_view utf8);

// True when every byte sequence of `bytes` decodes.
bool IsValidGb18030(std::string_view bytes);

}  // namespace zelvane
