// Reading the map ahead at start-up: the map handed over must be exactly what
// reading the file then would give, and nothing is handed over for a file
// that changed, was never read cleanly, or is not the one asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::function<std::string()> PathIs(std::string path) {
    return [path] { return path; };
}

// The preload and a direct read of the same file must agree on the count, the root, every item and
// the list of repairs; the direct read runs after the preload and serves as the reference.
TEST(MapPreload, HandsOverWhatReadingTheFileGivesWithItsRepairs) {
    TempDir dir;
    auto map = MakeMap(4, {{1, 2}, {2, 3}, {3, 4}});
    map->Items[2].Name = "\xD6\xD0\xCE\xC4";
    // Clearing this father gives the file something to repair on loading, so the check below that
    // the repair lists are equal compares real entries rather than two empty lists.
    map->Items[4].Fathers[0] = 0;  // 3 -> 4 known only to 3: repaired on loading
    const std::string path = dir.File("m.zelv");
    SaveMap(*map, path);

    MapPreload preload(PathIs(path));
    LoadReport ahead;
    // Asking for the same path the preload was given is the one case that must hand the map over
    // and fill the report with the repairs made while reading ahead.
    auto nodes = preload.Take(path, &ahead);
    ASSERT_NE(nodes, nullptr);

    auto direct = MakeEmptyMap();
    LoadReport now;
    LoadMapFile(*direct, path, &now);
    EXPECT_EQ(nodes->Count, direct->Count);
    EXPECT_EQ(nodes->Root, direct->Root);
    // The bound is inclusive, so index 0 is compared along with each of the Count items; the
    // streamed index names the item that differs.
    for (int i = 0; i <= direct->Count; ++i) EXPECT_EQ(nodes->Items[i], direct->Items[i]) << i;
    // This guards the test itself: without a repair in the file, the equality on the next line
    // would hold trivially.
    EXPECT_FALSE(now.repairs.empty());
    EXPECT_EQ(ahead.repairs, now.repairs);
    // A second Take for the same path returns nullptr, so the map read ahead is given out at most
    // once.
    EXPECT_EQ(preload.Take(path, &ahead), nullptr) << "handed over twice";
}

// In each case Take must return nullptr and leave the caller's report as it was, so the caller
// reads the file itself.
TEST(MapPreload, HandsNothingOverWhenTheFileMustBeReadAgain) {
    using PathAction = std::function<void(const std::string& path)>;
    const PathAction nothing = [](const std::string&) {};
    // Overwriting the map with two bytes before the preload runs means the read ahead cannot
    // produce a clean map.
    const PathAction damage = [](const std::string& p) {
        WriteBytes(p, std::string("\x05\x00", 2));
    };
    // The size stays the same and the modification time is set one second past its old value, so
    // the change shows even where file times are coarse and the write landed in the same tick.
    const PathAction editInPlace = [](const std::string& p) {
        std::string bytes = ReadBytes(p);
        bytes.back() ^= 1;  // the last byte of the last string: the size stays
        const auto written = std::filesystem::last_write_time(p);
        WriteBytes(p, bytes);
        std::filesystem::last_write_time(p, written + std::chrono::seconds(1));
    };
    const PathAction saveAnew = [](const std::string& p) { SaveMap(*MakeMap(2, {{1, 2}}), p); };
    const PathAction remove = [](const std::string& p) { std::filesystem::remove(p); };
    const auto mapPath = [](const std::string& p) { return p; };

    struct Case {
        const char* name;
        PathAction beforeReading;
        std::function<std::string(const std::string& path)> pathToRead;
        PathAction afterReading;
        // Every case asks for the file that was saved, except the one that names another file.
        const char* asked = "m.zelv";
    };
    // The last two cases make the path callback give an empty path or throw, so the preload has no
    // file to read.
    const Case cases[] = {
        {"another file asked for", nothing, mapPath, nothing, "other.zelv"},
        {"edited in place, same size", nothing, mapPath, editInPlace},
        {"saved anew", nothing, mapPath, saveAnew},
        {"deleted", nothing, mapPath, remove},
        {"damaged", damage, mapPath, nothing},
        {"no map named", nothing, [](const std::string&) { return std::string(); }, nothing},
        {"settings unreadable", nothing,
         [](const std::string&) -> std::string { throw std::runtime_error("unreadable"); },
         nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("m.zelv");
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), path);
        c.beforeReading(path);
        // The lambda captures c and path by reference; both outlive the preload, which is
        // destroyed at the end of this iteration.
        MapPreload preload([&] { return c.pathToRead(path); });
        // Wait comes before afterReading, so the file is changed only after the preload had its
        // chance to read it, and Take must notice the change itself.
        preload.Wait();
        c.afterReading(path);
        LoadReport report;
        // A sentinel entry shows whether Take touched the report; the check on the next line but
        // one expects it to be the only entry.
        report.repairs.push_back("untouched");
        EXPECT_EQ(preload.Take(dir.File(c.asked), &report), nullptr);
        EXPECT_EQ(report.repairs, std::vector<std::string>{"untouched"});
    }
}

}  // namespace
}  // namespace zelvane
