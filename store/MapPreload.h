// Reading and checking a map file on a thread of its own, so that start-up
// overlaps it with building the window: a full map takes a few milliseconds,
// most of them spent allocating its strings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "store/FileStamp.h"
#include "store/MapFile.h"
#include "store/Node.h"

namespace zelvane {

class MapPreload {
public:
    // Runs `pathToRead` on the thread and reads the file it names; an empty
    // answer, or an exception, reads nothing.
    explicit MapPreload(std::function<std::string()> pathToRead);
    ~MapPreload();  // waits for the thread
    MapPreload(const MapPreload&) = delete;
    MapPreload& operator=(const MapPreload&) = delete;

    // Waits until the thread is done with the file.
    void Wait();
    // The map read, when it came from `path` without an error and the file is
    // unchanged since; otherwise null, and the caller reads the file itself
    // (and reports what is wrong with it). Hands the map over once only;
    // `read`, when given, receives what identifies the version read.
    std::unique_ptr<TNodes> Take(const std::string& path, LoadReport* report,
                                 KnownFile* read = nullptr);

private:
    void Read(const std::function<std::string()>& pathToRead);

    std::string path_;
    KnownFile known_;
    std::unique_ptr<TNodes> nodes_;
    LoadReport report_;
    std::thread thread_;
};

}  // namespace zelvane
