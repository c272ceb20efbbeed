// Words for the user that could not be shown when they arose (the session
// was ending): kept in a small file, shown at the next start, then removed.
#pragma once

#include <string>
#include <string_view>

namespace zelvane {

constexpr std::size_t kMaxNoticeBytes = 4096;

// Adds `text` (UTF-8) as a line of the notice at `path`, making its folder
// when needed. Throws FileError.
void LeaveNotice(const std::string& path, std::string_view text);

// The notice at `path` (cleaned, see CleanNotice), and removes it; "" when
// there is none or it cannot be read. Never blocks on a pipe or device.
std::string TakeNotice(const std::string& path);

// What of `bytes` is fit to show: valid UTF-8 without control characters
// other than line breaks, cut at a character's end to at most kMaxNoticeBytes.
std::string CleanNotice(std::string_view bytes);

}  // namespace zelvane
