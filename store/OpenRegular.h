// Opening a file for reading that never blocks: a named pipe, device, socket
// or folder is refused at once, before a single byte is read.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

#include "store/Fd.h"

namespace zelvane {

struct OpenedFile {
    Fd fd;
    struct stat st {};
};

// Throws FileError "Cannot open file "<full path>". <reason>" when the file
// cannot be opened or is not a regular file.
OpenedFile OpenRegularFile(const std::string& path);

// Bytes read from a file. The buffer is left uninitialised: filling 400 KB
// with zeros first costs as much as reading them.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, capacity = 0;
    bool ended = false;  // the end of the file was reached
    std::string_view view() const { return {data.get(), size}; }
};

// Reads on until the end of the file or `limit` bytes in all; `sizeHint` is
// what the file is expected to hold. Throws FileError "Cannot read file ...".
void ReadOn(int fd, FileBytes& bytes, std::size_t sizeHint, std::size_t limit,
            const std::string& path);

// The whole regular file at `path`, or its first `limit` bytes. Throws FileError.
std::string ReadRegularFile(const std::string& path, std::size_t limit);

// Why a file of this type is not one to read ("" for a regular file).
std::string NotRegularReason(mode_t mode);

}  // namespace zelvane
