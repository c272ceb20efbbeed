#include "store/MapPreload.h"

#include <sys/stat.h>

#include <system_error>

namespace zelvane {

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec,
            true};
}

MapPreload::MapPreload(std::function<std::string()> pathToRead) {
    try {
        thread_ = std::thread([this, pathToRead = std::move(pathToRead)] { Read(pathToRead); });
    } catch (const std::system_error&) {
        // No thread: Take finds nothing and the file is read when it is needed.
    }
}

MapPreload::~MapPreload() { Wait(); }

void MapPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}

void MapPreload::Read(const std::function<std::string()>& pathToRead) {
    try {
        std::string path = pathToRead();
        if (path.empty()) return;
        const FileStamp before = StampOf(path);
        auto nodes = MakeEmptyMap();
        LoadMapFile(*nodes, path, &report_);
        // Written to while it was read: what was read may be half of each.
        if (!before.valid || StampOf(path) != before) return;
        path_ = std::move(path);
        stamp_ = before;
        nodes_ = std::move(nodes);
    } catch (...) {
        // A damaged or unreadable file is read again when it is opened, and
        // its error shown then.
        nodes_.reset();
    }
}

std::unique_ptr<TNodes> MapPreload::Take(const std::string& path, LoadReport* report) {
    Wait();
    std::unique_ptr<TNodes> nodes = std::move(nodes_);
    if (!nodes || path != path_ || StampOf(path) != stamp_) return nullptr;
    if (report) *report = std::move(report_);
    return nodes;
}

}  // namespace zelvane
