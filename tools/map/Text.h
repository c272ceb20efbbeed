// Showing map strings (GB18030 bytes) in a terminal or in JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zelvane::maptool {

// UTF-8 text, with the raw bytes in hex after it where they do not decode.
std::string DisplayText(const std::string& bytes);

// A JSON string, or {"text": ..., "hex": ...} where the bytes do not decode.
nlohmann::json JsonText(const std::string& bytes);

}  // namespace zelvane::maptool
