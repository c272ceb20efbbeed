// The note in each map's backup folder that says which map it keeps: its
// full path, and the file (device and inode) it was when last written, so
// that its versions are found again after the map is renamed or moved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

struct BackupIdentity {
    std::string path;  // absolute native path of the map
    unsigned long long device = 0, inode = 0;  // 0: not known
};

// "zelvane backups\npath=...\ndevice=N\ninode=N\n".
std::string FormatBackupIdentity(const BackupIdentity& identity);
// Nothing for anything else (another first line, no absolute path, numbers
// that are not numbers, a text over 64 KiB). Unknown keys are skipped.
std::optional<BackupIdentity> ParseBackupIdentity(std::string_view text);

}  // namespace zelvane
