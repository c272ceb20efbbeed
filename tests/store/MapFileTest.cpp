/*
 * Saves maps with SaveMap and reads them back with LoadMapFile, checking the byte layout and how
 * replacing a file behaves. A file holds a 4-byte header beginning with Count, the template record
 * of slot 0, and one record per node. Each record is a fixed part followed by four length-prefixed
 * strings. Loading fills the slots above Count from the file's template. Errors from the file
 * itself come as FileError, and bytes that form no map come as MapFormatError.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::Entries;
using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A map with every kind of field set, stale Words beyond list counts included.
std::unique_ptr<TNodes> RichMap() {
    auto map = MakeMap(5, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 1}}, 1);
    TNode& n = map->Items[2];
    n.Time = 45000.5;
    n.NameColor = 0x00FF8040;
    n.IsUrl = true;
    n.Name = "\xD6\xD0\xCE\xC4";  // GBK bytes
    n.Attach = "https://example.org/?a=1&b=2";
    n.Param = "--flag \"quoted\"";
    n.Note = std::string(300, 'x');
    map->Items[3].FatherWeights[1] = 99;
    map->Items[3].Sons[5] = 1234;  // stale, beyond the count
    map->Items[0].Note = "template";
    return map;
}

TEST(MapFile, SaveThenLoadGivesTheSameMapAndTheSameBytes) {
    TempDir dir;
    auto map = RichMap();
    SaveMap(*map, dir.File("a.zelv"));
    auto loaded = MakeEmptyMap();
    LoadReport report;
    LoadMapFile(*loaded, dir.File("a.zelv"), &report);
    EXPECT_TRUE(report.repairs.empty());
    EXPECT_EQ(loaded->Count, 5);
    EXPECT_EQ(loaded->Items[2], map->Items[2]);
    // Stale Words past a list's count are written and read back as well, which is why the second
    // save matches the first byte for byte.
    EXPECT_EQ(loaded->Items[3].Sons[5], 1234);
    SaveMap(*loaded, dir.File("b.zelv"));
    EXPECT_EQ(ReadBytes(dir.File("a.zelv")), ReadBytes(dir.File("b.zelv")));
}

TEST(MapFile, NewMapWithOneByteNameIs303Bytes) {
    TempDir dir;
    auto map = MakeMap(1);
    map->Items[1].Name = "A";
    map->Items[1].Time = 46000.25;
    SaveMap(*map, dir.File("new.zelv"));
    const std::string bytes = ReadBytes(dir.File("new.zelv"));
    // The 303 bytes are the 4-byte header, 149 for the blank template (141 fixed bytes plus four
    // empty strings at 2 bytes each), and 150 for node 1 (the same plus the 1-byte name).
    ASSERT_EQ(bytes.size(), 303u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x01\x00", 4));
    EXPECT_EQ(bytes.substr(4, 149), std::string(149, '\0'));
    // Node 1 has no links, so these 128 bytes of its fixed part stay zero.
    EXPECT_EQ(bytes.substr(153 + 13, 128), std::string(128, '\0'));
    // The strings start at offset 141 of the record: name length 1, then "A", then three zero
    // lengths.
    EXPECT_EQ(bytes.substr(153 + 141), std::string("\x01\x00"
                                                   "A"
                                                   "\0\0\0\0\0\0",
                                                   9));
}

TEST(MapFile, CountZeroIsHeaderAndTemplateOnly) {
    TempDir dir;
    auto map = MakeEmptyMap();
    SaveMap(*map, dir.File("zero.zelv"));
    // 153 is the 4 header bytes plus 149 for the template.
    EXPECT_EQ(ReadBytes(dir.File("zero.zelv")).size(), 153u);
    auto loaded = MakeMap(3);
    LoadMapFile(*loaded, dir.File("zero.zelv"));
    EXPECT_EQ(loaded->Count, 0);
    // Loading replaces the three old nodes, so slot 1 now equals a default TNode taken from the
    // file's blank template.
    EXPECT_EQ(loaded->Items[1], TNode{});
}

TEST(MapFile, SlotsAboveCountCopyTheFilesTemplate) {
    TempDir dir;
    auto map = RichMap();
    SaveMap(*map, dir.File("a.zelv"));
    auto loaded = MakeMap(40);  // stale nodes must not survive
    LoadMapFile(*loaded, dir.File("a.zelv"));
    for (int i : {6, 7, 40, 1023}) EXPECT_EQ(loaded->Items[i], loaded->Items[0]) << i;
    EXPECT_EQ(loaded->Items[6].Note, "template");
}

TEST(MapFile, FullMapFillsEverySlotFromTheFile) {
    TempDir dir;
    auto map = MakeMap(1023);
    map->Items[1023].Note = "last";
    SaveMap(*map, dir.File("full.zelv"));
    auto loaded = MakeEmptyMap();
    LoadMapFile(*loaded, dir.File("full.zelv"));
    EXPECT_EQ(*loaded, *map);
}

TEST(MapFile, SaveReplacesALongerFileWithoutTrailingBytes) {
    TempDir dir;
    WriteBytes(dir.File("m.zelv"), std::string(100000, 'z'));
    SaveMap(*MakeMap(1), dir.File("m.zelv"));
    // The file is 153 bytes of header and template plus 149 + 2 for one record whose only string
    // is the 2-byte name N1, so none of the old 100000 bytes remain.
    EXPECT_EQ(ReadBytes(dir.File("m.zelv")).size(), 153u + 149u + 2u);
}

TEST(MapFile, BytesAfterTheLastRecordMakeItNoMap) {
    TempDir dir;
    SaveMap(*RichMap(), dir.File("a.zelv"));
    const std::string bytes = ReadBytes(dir.File("a.zelv")) + "trailing junk";
    WriteBytes(dir.File("b.zelv"), bytes);
    auto b = MakeEmptyMap();
    EXPECT_THROW(LoadMapFile(*b, dir.File("b.zelv")), MapFormatError);
    EXPECT_EQ(ReadBytes(dir.File("b.zelv")), bytes);
}

TEST(MapFile, SaveKeepsPermissionsAndFollowsSymlinks) {
    TempDir dir;
    SaveMap(*MakeMap(1), dir.File("real.zelv"));
    ASSERT_EQ(::chmod(dir.File("real.zelv").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.zelv", dir.File("link.zelv").c_str()), 0);
    // Saving through the link must write its target, leave the link a link, and keep the target's
    // mode 0640.
    SaveMap(*MakeMap(2), dir.File("link.zelv"));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("link.zelv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(dir.File("real.zelv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    auto loaded = MakeEmptyMap();
    LoadMapFile(*loaded, dir.File("real.zelv"));
    EXPECT_EQ(loaded->Count, 2);
}

TEST(MapFile, MissingFileGivesTheFileLayersErrorAndKeepsTheMap) {
    TempDir dir;
    auto map = RichMap();
    auto before = *map;
    try {
        LoadMapFile(*map, dir.File("missing.zelv"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir.File("missing.zelv") +
                                             "\". No such file or directory");
    }
    EXPECT_EQ(*map, before);
}

TEST(MapFile, StringsOver65535BytesAreRefusedBeforeWriting) {
    TempDir dir;
    SaveMap(*MakeMap(1), dir.File("m.zelv"));
    const std::string old = ReadBytes(dir.File("m.zelv"));
    auto map = MakeMap(2);
    // String lengths are 2-byte words, so 65536 bytes cannot be written; the save is refused with
    // the old file untouched, while 65535 still fits.
    map->Items[2].Note.assign(65536, 'n');
    EXPECT_THROW(SaveMap(*map, dir.File("m.zelv")), FileError);
    EXPECT_EQ(ReadBytes(dir.File("m.zelv")), old);
    map->Items[2].Note.resize(65535);
    EXPECT_NO_THROW(SaveMap(*map, dir.File("m.zelv")));
}

}  // namespace
}  // namespace zelvane
