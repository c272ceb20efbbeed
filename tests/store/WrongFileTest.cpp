// Files that are not maps: a length other than what the records describe is
// refused with both lengths, and a named pipe, device or folder is refused at
// once, without waiting on it. The file itself is never touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "support/Child.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

// What loading `path` says, "" when it loads. The map in memory must stay.
std::string LoadRefusal(const std::string& path) {
    // Loads into a 2-node map with one link and catches only a FileError, checking that the
    // refused load left the map in memory as it was. Any other exception passes out and fails the
    // test.
    auto map = MakeMap(2, {{1, 2}});
    const TNodes before = *map;
    try {
        LoadMapFile(*map, path);
    } catch (const FileError& e) {
        EXPECT_EQ(*map, before) << path;
        return e.what();
    }
    return "";
}

TEST(WrongFile, LengthOtherThanTheRecordsDescribeIsRefusedWithBothLengths) {
    TempDir dir;
    const std::string good = SerializeMap(*MakeMap(3, {{1, 2}, {1, 3}}), "x");
    struct Case {
        const char* name;
        std::string bytes;
        // This is the length the header and records describe. The all-zero cases describe the same
        // length as each other, while a header of Count 1 describes more.
        std::size_t described;
    } cases[] = {
        {"junk after the last record", good + "trailing junk", good.size()},
        {"one zero byte after it", good + std::string(1, '\0'), good.size()},
        {"a disk image's first kilobytes of zeros", std::string(8192, '\0'), 153},
        {"zeros after a header of Count 1", std::string("\1\0\1\0", 4) + std::string(4096, '\0'),
         4 + 149 + 149},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("wrong.zelv");
        WriteBytes(path, c.bytes);
        // The whole message is compared: the path in quotes, the described length, then the file's
        // real size.
        EXPECT_EQ(LoadRefusal(path), "“" + path + "”不是地图文件：它的文件头和记录共" +
                                         std::to_string(c.described) + "字节，文件却有" +
                                         std::to_string(c.bytes.size()) + "字节。")
            << c.name;
        // Refusing never writes, so the bytes are still those written.
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
    }
}

TEST(WrongFile, LargeFileIsRefusedFromItsFirstBytes) {
    // Bigger than any real map: refused without reading it whole.
    TempDir dir;
    const std::string path = dir.File("big.img");
    // Four zero bytes form the header, then the file is extended to 300 << 20 = 314572800 bytes
    // without writing data. The header describes 153 bytes, as in the all-zero case.
    WriteBytes(path, std::string(4, '\0'));
    std::filesystem::resize_file(path, 300ull << 20);  // sparse: costs no disk
    EXPECT_EQ(LoadRefusal(path), "“" + path + "”不是地图文件：它的文件头和记录共153字节，文件却有" +
                                     std::to_string(300ull << 20) + "字节。");
}

TEST(WrongFile, Ext4DiskImageIsRefused) {
    TempDir dir;
    const std::string image = dir.File("disk.img");
    WriteBytes(image, "");
    std::filesystem::resize_file(image, 8 << 20);
    const std::string command = "mkfs.ext4 -q -F '" + image + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "mkfs.ext4 is not available";
    const std::string before = ReadBytes(image);
    const std::string message = LoadRefusal(image);
    // Only parts of the message are checked, since the described length depends on what mkfs wrote
    // at the start. 8388608 is the 8 << 20 size.
    EXPECT_NE(message.find("“" + image + "”不是地图文件"), std::string::npos) << message;
    EXPECT_NE(message.find("文件却有8388608字节"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(image), before);
}

TEST(WrongFile, NamedPipeDeviceAndFolderAreRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.zelv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {fifo, "Is a named pipe, not a regular file"},
        {"/dev/zero", "Is a device, not a regular file"},
        {"/dev/null", "Is a device, not a regular file"},
        {dir.path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        // A read that waits for a writer would be killed after the limit.
        const std::string answer = RunInChild([&] { return LoadRefusal(c.path); }, {.seconds = 10});
        // This is an exact match, so a "timed out" or "child failed" answer from RunInChild fails
        // the test.
        EXPECT_EQ(answer, "Cannot open file \"" + c.path + "\". " + c.reason);
    }
}

TEST(WrongFile, PreloadOfANamedPipeEndsAtOnceAndHandsNothingOver) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.zelv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string answer = RunInChild(
        [&] {
            MapPreload preload([&] { return fifo; });
            // Any result from Take that tests true counts as handed over.
            return preload.Take(fifo, nullptr) ? std::string("handed over") : std::string("none");
        },
        {.seconds = 10});
    EXPECT_EQ(answer, "none");
}

TEST(WrongFile, ErrorsNameTheFullPathOfARelativeName) {
    TempDir dir;
    const auto old = std::filesystem::current_path();
    // The relative names resolve against this folder, and the old working directory is put back
    // before any check.
    std::filesystem::current_path(dir.path());
    WriteBytes("m.zelv", std::string(200, '\0'));
    const std::string wrong = LoadRefusal("m.zelv");
    // A name that passes through a folder that does not exist still appears in the message as
    // `dir`/none.zelv.
    const std::string missing = LoadRefusal("./sub/../none.zelv");
    std::filesystem::current_path(old);
    // rfind at position 0 checks that the message starts with the full quoted path.
    EXPECT_EQ(wrong.rfind("“" + dir.File("m.zelv") + "”", 0), 0u) << wrong;
    EXPECT_EQ(missing,
              "Cannot open file \"" + dir.File("none.zelv") + "\". No such file or directory");
}

}  // namespace
}  // namespace zelvane
