#include "store/FileError.h"

namespace zelvane {

std::string FileErrorText(const char* what, const std::string& path, const std::string& reason) {
    return std::string(what) + " \"" + path + "\". " + reason;
}

}  // namespace zelvane
