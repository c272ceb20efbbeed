// The first start's sample map: written once with its folder and text file,
// never over a file already there.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/SampleMap.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(SampleMap, WrittenOnceIntoNewFolders) {
    TempDir dir;
    const std::string data = dir.File("share/zelvane");
    const std::string path = EnsureSampleMap(data);
    EXPECT_EQ(path, data + "/示例地图.zelv");
    auto map = MakeEmptyMap();
    LoadReport report;
    LoadMapFile(*map, path, &report);
    EXPECT_TRUE(report.repairs.empty());
    EXPECT_GT(map->Count, 5);
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(data + "/示例文件夹/说明.txt")));

    // The user's own map of that name is never replaced.
    WriteBytes(path, "mine");
    EXPECT_EQ(EnsureSampleMap(data), path);
    EXPECT_EQ(ReadBytes(path), "mine");
}

TEST(SampleMap, BareFileNameIsWrittenInTheWorkingFolder) {
    TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_NO_THROW(WriteSampleMap("m.zelv", "data"));
    fs::current_path(old);
    EXPECT_TRUE(fs::is_regular_file(dir.File("m.zelv")));
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(dir.File("data/示例文件夹/说明.txt"))));
}

TEST(SampleMap, FolderThatCannotBeMadeIsAFileError) {
    TempDir dir;
    WriteBytes(dir.File("file"), "");  // even root cannot make a folder inside a file
    EXPECT_THROW(EnsureSampleMap(dir.File("file/zelvane")), FileError);
}

}  // namespace
}  // namespace zelvane
