// Hostile input at every door: a clear error or the specified default, never a
// crash, a hang or a changed map.
#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::TempDir;
using testing::WriteBytes;

// Four kinds of junk settings file: 4096 bytes from a fixed pattern, a value of 100000 digits,
// 100000 unknown keys, and three NUL bytes. Each must leave the defaults in place.
TEST(BadInput, SettingsFileOfJunkGivesDefaults) {
    TempDir dir;
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += char((i * 7919) % 256);
    const std::string hugeValue = "[\xBD\xE7\xC3\xE6]\nNodeWidth=" + std::string(100000, '9') + "\n";
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    // The explicit length 3 is needed because a string built from the bare literal would stop at
    // the first NUL and be empty.
    for (const std::string& text : {junk, hugeValue, manyLines, std::string("\0\0\0", 3)}) {
        WriteBytes(dir.File("zelvane.ini"), text);
        Settings settings;
        LoadSettings(settings, dir.File("zelvane.ini"));
        EXPECT_EQ(settings.NodeWidth, kDefaultNodeWidth);
        EXPECT_EQ(settings.HotKey, kDefaultHotKey);
        EXPECT_LE(settings.FileName.size(), 2047u);
    }
}

TEST(BadInput, StringsWithQuotesNewlinesAndShellCharactersAreKeptExactly) {
    TempDir dir;
    auto map = MakeMap(2, {{1, 2}});
    map->Items[2].Attach = "/tmp/a \"b\"/c'd;$(rm -rf x)`id`|&>\n\r\t\\";
    map->Items[2].Param = "--x=\"1 2\" ; rm -rf / $(reboot)\n";
    // Length 8 covers the leading NUL, the two high bytes, the space and "note", so the NUL really
    // reaches the note.
    map->Items[2].Note = std::string("\0\xFF\x80 note", 8);
    SaveMap(*map, dir.File("m.zelv"));
    auto loaded = MakeEmptyMap();
    LoadMapFile(*loaded, dir.File("m.zelv"));
    // The whole node is compared, so the path, parameters and note must come back byte for byte.
    EXPECT_EQ(loaded->Items[2], map->Items[2]);
}

TEST(BadInput, OverlongPathsGiveTheFileLayersError) {
    TempDir dir;
    // The name alone is 4101 characters long. The second path has a 250-character folder followed
    // by a 4000-character one.
    const std::string longName = dir.File(std::string(4096, 'p') + ".zelv");
    const std::string longFolder = dir.path() + "/" + std::string(250, 'f') + "/" + std::string(4000, 'g');
    auto map = MakeMap(1);
    const TNodes before = *map;
    for (const std::string& path : {longName, longFolder}) {
        EXPECT_THROW(SaveMap(*map, path), FileError);
        EXPECT_THROW(LoadMapFile(*map, path), FileError);
        // Each failed save and load must leave the map in memory exactly as it was.
        EXPECT_EQ(*map, before);
    }
}

TEST(BadInput, FolderOrDeviceGivenAsMapIsRefused) {
    auto map = MakeMap(1);
    const TNodes before = *map;
    // A folder and a device must both be refused with the file layer's error.
    EXPECT_THROW(LoadMapFile(*map, "/tmp"), FileError);
    EXPECT_THROW(LoadMapFile(*map, "/dev/null"), FileError);
    EXPECT_EQ(*map, before);
}

}  // namespace
}  // namespace zelvane
