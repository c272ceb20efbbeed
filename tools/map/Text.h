// Showing map strings (GB18030 bytes) in a terminal or in JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zelvane::maptool {

// UTF-8 text, with the raw bytes in hex after it where they do not decode.
std::string DisplayText(const std::string& bytes);

// A JSON string, or {"text": ..., "hex": ...} where the bytes would not come back from UTF-8.
// As the JSON map format writes them, so that import reads a dump back.
nlohmann::json JsonText(const std::string& bytes);

// A finite time as a number; NaN and the infinities as {"bits": "<16 hex digits>"}.
nlohmann::json JsonTime(double time);

}  // namespace zelvane::maptool
