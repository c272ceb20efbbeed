#include "store/RecoveryInfo.h"

#include "store/NoteText.h"

namespace zelvane {
namespace {

constexpr std::string_view kFirstLine = "zelvane recovery copy";
constexpr std::size_t kMaxInfoBytes = 64 * 1024;

}  // namespace

std::string FormatRecoveryInfo(const RecoveryInfo& info) {
    return std::string(kFirstLine) + "\nname=" + EscapeNoteValue(info.name) +
           "\npath=" + EscapeNoteValue(info.path) + "\nnew=" + (info.madeByNew ? "1" : "0") +
           "\n";
}

std::optional<RecoveryInfo> ParseRecoveryInfo(std::string_view text) {
    RecoveryInfo info;
    const bool read = ReadNote(text, kFirstLine, kMaxInfoBytes,
                               [&](std::string_view key, std::string value) {
                                   if (key == "name") info.name = std::move(value);
                                   if (key == "path") info.path = std::move(value);
                                   if (key == "new") info.madeByNew = value == "1";
                               });
    if (!read || info.path.empty() || info.path.front() != '/') return std::nullopt;
    return info;
}

}  // namespace zelvane
