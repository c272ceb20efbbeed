// The small "key=value" notes the program keeps beside its own files: values
// with bytes that would break a line written as %XX.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

std::string EscapeNoteValue(std::string_view value);
// Nothing for a broken escape.
std::optional<std::string> UnescapeNoteValue(std::string_view value);

// Reads a note that begins with `firstLine`; `onValue(key, value)` sees every
// other line with a key. False for another first line, a broken escape or
// a text over `maxBytes`.
bool ReadNote(std::string_view text, std::string_view firstLine, std::size_t maxBytes,
              const std::function<void(std::string_view key, std::string value)>& onValue);

// A note's decimal number: the whole value, digits only. False otherwise.
bool ReadNoteNumber(std::string_view value, unsigned long long& out);

// A stable 16-digit hex name for `text` (FNV-1a), for files kept per map path.
std::string HashName(std::string_view text);

}  // namespace zelvane
