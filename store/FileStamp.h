// What identifies one version of a file: which file it is, its size and times.
#pragma once

#include <string>

struct stat;

namespace zelvane {

struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool valid = false;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed); invalid when there is none.
FileStamp StampOf(const std::string& path);
FileStamp StampOf(const struct stat& st);

}  // namespace zelvane
