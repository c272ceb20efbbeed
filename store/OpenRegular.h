// Opening a file for reading that never blocks: a named pipe, device, socket
// or folder is refused at once, before a single byte is read.
#pragma once

#include <sys/stat.h>

#include <string>

#include "store/Fd.h"

namespace zelvane {

struct OpenedFile {
    Fd fd;
    struct stat st {};
};

// Throws FileError "Cannot open file "<full path>". <reason>" when the file
// cannot be opened or is not a regular file.
OpenedFile OpenRegularFile(const std::string& path);

// Why a file of this type is not one to read ("" for a regular file).
std::string NotRegularReason(mode_t mode);

}  // namespace zelvane
