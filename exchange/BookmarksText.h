// The text of a bookmarks file as UTF-8, whatever it was written in.
#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// A byte order mark says UTF-8 or UTF-16; else bytes that are UTF-8 are
// taken as UTF-8 (what browsers write, with or without a declaration); else
// the charset the file declares; else GB18030, the map's own encoding. Throws
// ExchangeError naming `name` for a charset that cannot be converted.
std::string BookmarksAsUtf8(std::string_view bytes, const std::string& name);

}  // namespace zelvane
