/*
 * Builds the messages of file errors, with the path made absolute and normalised.
 */
#include "store/FileError.h"

#include <filesystem>

namespace zelvane {

std::string FullPath(const std::string& path) {
    // Empty and already absolute paths are returned as given; if the working directory cannot be
    // found, the relative path is kept.
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

FileChangedError::FileChangedError(const std::string& path)
    : FileError("地图文件“" + FullPath(path) + "”已被其他程序修改。") {}

std::string FileErrorText(const char* what, const std::string& path, const std::string& reason) {
    return std::string(what) + " \"" + FullPath(path) + "\". " + reason;
}

}  // namespace zelvane
