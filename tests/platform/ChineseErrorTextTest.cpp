// The file layer's and the system's English reports put in Chinese for the
// message boxes; paths and other texts stay as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <system_error>

#include "platform/ChineseErrorText.h"
#include "store/FileError.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

TEST(ChineseErrorText, FileLayerSentencesAndSystemReasons) {
    struct Case {
        std::string text;
        std::string want;
    } cases[] = {
        {FileErrorText("Cannot open file", "/tmp/地图 a.zelv", std::strerror(ENOENT)),
         "无法打开文件“/tmp/地图 a.zelv”：文件或文件夹不存在"},
        {FileErrorText("Cannot read file", "/m.zelv", std::strerror(EISDIR)),
         "无法读取文件“/m.zelv”：这是一个文件夹"},
        {FileErrorText("Cannot create file", "/ro/m.zelv", std::strerror(EROFS)),
         "无法创建文件“/ro/m.zelv”：文件系统是只读的"},
        {FileErrorText("Cannot write file", "/m.zelv", std::strerror(ENOSPC)),
         "无法写入文件“/m.zelv”：磁盘空间不足"},
        {FileErrorText("Cannot create folder", "/x",
                       std::error_code(EACCES, std::generic_category()).message()),
         "无法创建文件夹“/x”：没有权限"},
        {FileErrorText("Cannot delete file", "/x", std::strerror(EPERM)),
         "无法删除文件“/x”：不允许这样操作"},
        {FileErrorText("Cannot open file", "/p", "Is a named pipe, not a regular file"),
         "无法打开文件“/p”：这是命名管道，不是普通文件"},
        // A path holding the sentence's own punctuation.
        {FileErrorText("Cannot open file", "/a\". b/c", std::strerror(ENOENT)),
         "无法打开文件“/a\". b/c”：文件或文件夹不存在"},
        // Inside a longer message, on any of its lines.
        {"无法写入示例地图：" + FileErrorText("Cannot create folder", "/d", std::strerror(EACCES)),
         "无法写入示例地图：无法创建文件夹“/d”：没有权限"},
        {FileErrorText("Cannot write file", "/m", std::strerror(EDQUOT)) + "\n\n窗口里的地图要怎样保存？",
         "无法写入文件“/m”：超出磁盘配额\n\n窗口里的地图要怎样保存？"},
        // A system reason after a colon, as other layers add it.
        {std::string("无法打开“/a”：") + std::strerror(ENOENT), "无法打开“/a”：文件或文件夹不存在"},
        {std::string("无法写入“/a”: ") + std::strerror(EACCES), "无法写入“/a”：没有权限"},
        {std::strerror(EIO), "读写设备时出错"},
        // An unusual errno: still Chinese, with its number.
        {FileErrorText("Cannot open file", "/x", std::strerror(EBADMSG)),
         "无法打开文件“/x”：系统错误（代码 " + std::to_string(EBADMSG) + "）"},
        // Left alone: Chinese text, texts that only look alike, unknown reasons.
        {"地图文件“/m”已损坏，无法打开：第3个节点", "地图文件“/m”已损坏，无法打开：第3个节点"},
        {"Cannot open file without a path", "Cannot open file without a path"},
        {FileErrorText("Cannot open file", "/x", "a reason of its own"),
         "无法打开文件“/x”：a reason of its own"},
        {"", ""},
        {"\n", "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChineseErrorText(c.text), c.want) << c.text;
}

// Every errno value has a Chinese reason.
TEST(ChineseErrorText, EverySystemReasonIsChinese) {
    const std::regex latin("[A-Za-z]{2,}");
    for (int err = 1; err <= 133; ++err) {
        EXPECT_FALSE(std::regex_search(ChineseErrorText(std::strerror(err)), latin))
            << err << ": " << std::strerror(err);
        EXPECT_FALSE(ChineseSystemReason(err).empty());
    }
}

// What the file layer really throws for a missing file, a folder and a FIFO.
TEST(ChineseErrorText, RealErrorsOfTheFileLayer) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zelvane-errors-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::regex latin("[A-Za-z]{2,}");
    for (const std::string& path : {(dir / "missing.zelv").string(), dir.string(), fifo}) {
        try {
            OpenRegularFile(path);
            ADD_FAILURE() << path << " opened";
        } catch (const FileError& e) {
            std::string shown = ChineseErrorText(e.what());
            EXPECT_NE(shown.find(path), std::string::npos) << shown;
            shown.erase(shown.find(path), path.size());
            EXPECT_FALSE(std::regex_search(shown, latin)) << e.what() << " -> " << shown;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelvane
