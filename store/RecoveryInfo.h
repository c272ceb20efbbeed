// The small text file that says which map a recovery copy stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

struct RecoveryInfo {
    std::string name;        // the map's name as the program held it (map bytes, maybe relative)
    std::string path;        // the map file it stands for: an absolute native path
    bool madeByNew = false;  // the map never had a file of its own
    // The file the map was when the copy was written (0: none), so the copy
    // is found again after the map is renamed.
    unsigned long long device = 0, inode = 0;
    // Offered whatever happens to its map file meanwhile: the user put off
    // deciding on the copy, or the program wrote it holding what the file
    // lacks (a later write of the file must not hide it, and marking it
    // then may fail on a full home).
    bool askAgain = false;
};

// "zelvane recovery copy\nname=...\npath=...\nnew=0|1\n[device=N\ninode=N\n][again=1\n]"; bytes that would
// break a line are written as %XX.
std::string FormatRecoveryInfo(const RecoveryInfo& info);

// Reads what FormatRecoveryInfo wrote; nothing for anything else (another
// first line, no absolute path, a text over 64 KiB). Unknown keys are skipped.
std::optional<RecoveryInfo> ParseRecoveryInfo(std::string_view text);

}  // namespace zelvane
