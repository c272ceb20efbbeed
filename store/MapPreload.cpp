#include "store/MapPreload.h"

#include <system_error>

namespace zelvane {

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
        KnownFile known;
        LoadMapFile(*nodes, path, &report_, &known);
        // Written to while it was read: what was read may be half of each.
        if (!before.valid || StampOf(path) != before || known.stamp != before) return;
        path_ = std::move(path);
        known_ = std::move(known);
        nodes_ = std::move(nodes);
    } catch (...) {
        // A damaged or unreadable file is read again when it is opened, and
        // its error shown then.
        nodes_.reset();
    }
}

std::unique_ptr<TNodes> MapPreload::Take(const std::string& path, LoadReport* report,
                                         KnownFile* read) {
    Wait();
    std::unique_ptr<TNodes> nodes = std::move(nodes_);
    if (!nodes || path != path_ || StampOf(path) != known_.stamp) return nullptr;
    if (report) *report = std::move(report_);
    if (read) *read = known_;
    return nodes;
}

}  // namespace zelvane
