// The text of an initialisation file, searched and edited as the profile
// functions do. Pure functions on the file's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// The value of the first matching key in the first matching section, trimmed
// of blanks and of one pair of enclosing quotes.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// `text` with the key's line replaced by "key=value", or the key appended to
// its section, or the section appended to the end. Every other line is kept.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace zelvane
