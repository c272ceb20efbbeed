/*
 * Writes the identity note of a backup folder as key=value lines under a fixed first line, and
 * reads it back. Reading returns nothing unless the path is absolute and the numbers parse.
 */
#include "store/BackupIdentity.h"

#include "store/NoteText.h"

namespace zelvane {
namespace {

constexpr std::string_view kIdentityFirstLine = "zelvane backups";

}  // namespace

std::string FormatBackupIdentity(const BackupIdentity& identity) {
    return std::string(kIdentityFirstLine) + "\npath=" + EscapeNoteValue(identity.path) +
           "\ndevice=" + std::to_string(identity.device) +
           "\ninode=" + std::to_string(identity.inode) + "\n";
}

std::optional<BackupIdentity> ParseBackupIdentity(std::string_view text) {
    BackupIdentity identity;
    bool numbers = true;
    const bool read =
        ReadNote(text, kIdentityFirstLine, 64 * 1024, [&](std::string_view key, std::string value) {
            if (key == "path") identity.path = std::move(value);
            // Once any number fails to parse, numbers stays false. For example, "device=abc" makes
            // the whole note rejected, even when inode parses.
            if (key == "device") numbers = numbers && ReadNoteNumber(value, identity.device);
            if (key == "inode") numbers = numbers && ReadNoteNumber(value, identity.inode);
        });
    if (!read || !numbers || identity.path.empty() || identity.path.front() != '/')
        return std::nullopt;
    return identity;
}

}  // namespace zelvane
