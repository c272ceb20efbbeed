/*
 * Writes and reads the recovery note that pairs a copy with its map, using NoteText's escaping and
 * ReadNote. FormatRecoveryInfo emits a fixed first line, then name, path and new, then optional
 * device and inode, then optional again. ParseRecoveryInfo accepts only a note with that first
 * line.
 */
#include "store/RecoveryInfo.h"

#include "store/NoteText.h"

namespace zelvane {
namespace {

constexpr std::string_view kRecoveryFirstLine = "zelvane recovery copy";
constexpr std::size_t kMaxInfoBytes = 64 * 1024;

}  // namespace

std::string FormatRecoveryInfo(const RecoveryInfo& info) {
    return std::string(kRecoveryFirstLine) + "\nname=" + EscapeNoteValue(info.name) +
           "\npath=" + EscapeNoteValue(info.path) + "\nnew=" + (info.madeByNew ? "1" : "0") +
           "\n" +
           (info.inode ? "device=" + std::to_string(info.device) +
                             "\ninode=" + std::to_string(info.inode) + "\n"
                       : std::string()) +
           (info.askAgain ? "again=1\n" : "");
}

std::optional<RecoveryInfo> ParseRecoveryInfo(std::string_view text) {
    RecoveryInfo info;
    bool numbers = true;
    // One malformed device or inode value latches numbers to false, and that rejects the whole
    // note.
    const auto number = [&numbers](const std::string& text, unsigned long long& out) {
        numbers = numbers && ReadNoteNumber(text, out);
    };
    const bool read = ReadNote(text, kRecoveryFirstLine, kMaxInfoBytes,
                               [&](std::string_view key, std::string value) {
                                   if (key == "name") info.name = std::move(value);
                                   if (key == "path") info.path = std::move(value);
                                   if (key == "new") info.madeByNew = value == "1";
                                   if (key == "device") number(value, info.device);
                                   if (key == "inode") number(value, info.inode);
                                   if (key == "again") info.askAgain = value == "1";
                               });
    // A note without an absolute path is rejected. If a key repeats, its last value is kept.
    if (!read || !numbers || info.path.empty() || info.path.front() != '/') return std::nullopt;
    return info;
}

}  // namespace zelvane
