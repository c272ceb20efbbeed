#include "store/BackupIdentity.h"

#include <charconv>

#include "store/NoteText.h"

namespace zelvane {
namespace {

constexpr std::string_view kFirstLine = "zelvane backups";

bool ReadNumber(const std::string& text, unsigned long long& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string FormatBackupIdentity(const BackupIdentity& identity) {
    return std::string(kFirstLine) + "\npath=" + EscapeNoteValue(identity.path) +
           "\ndevice=" + std::to_string(identity.device) +
           "\ninode=" + std::to_string(identity.inode) + "\n";
}

std::optional<BackupIdentity> ParseBackupIdentity(std::string_view text) {
    BackupIdentity identity;
    bool numbers = true;
    const bool read =
        ReadNote(text, kFirstLine, 64 * 1024, [&](std::string_view key, std::string value) {
            if (key == "path") identity.path = std::move(value);
            if (key == "device") numbers = numbers && ReadNumber(value, identity.device);
            if (key == "inode") numbers = numbers && ReadNumber(value, identity.inode);
        });
    if (!read || !numbers || identity.path.empty() || identity.path.front() != '/')
        return std::nullopt;
    return identity;
}

}  // namespace zelvane
