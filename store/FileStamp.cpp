/*
 * Turns a stat result into a FileStamp with times in nanoseconds: 12 s and 5 ns give 12000000005.
 */
#include "store/FileStamp.h"

#include <sys/stat.h>

namespace zelvane {

FileStamp StampOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec,
            true};
}

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // A failed stat, for any reason, gives the default stamp, whose valid is false.
    if (::stat(path.c_str(), &st) != 0) return {};
    return StampOf(st);
}

}  // namespace zelvane
