// Errors of the file layer. Commands let them reach the window's error box.
#pragma once

#include <stdexcept>
#include <string>

namespace zelvane {

// Opening, reading, creating or writing a file failed; the text names the
// path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A map file that cannot be used as a map; nothing in memory was changed.
class MapFormatError : public FileError {
public:
    using FileError::FileError;
};

// The map file changed on disk since the program last read or wrote it.
class FileChangedError : public FileError {
public:
    explicit FileChangedError(const std::string& path);
};

// `path` made absolute against the working directory, so a message names the
// file wherever the reader stands.
std::string FullPath(const std::string& path);

// "<what> "<full path>". <reason>", the text of the file layer's errors.
std::string FileErrorText(const char* what, const std::string& path, const std::string& reason);

}  // namespace zelvane
