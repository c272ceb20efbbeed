// A settings file that is not one to read (a named pipe, a link to /dev/zero,
// a file of many megabytes, one without read permission) gives every default
// and a message, at once and with bounded memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/FileError.h"
#include "tests/settings/TempDir.h"
#include "tests/support/Child.h"

namespace zelvane {
namespace {

using test::TempDir;
using test::WriteText;

// "<message>|<hot key>|<width>" after loading, run in a child with a time and memory limit.
std::string LoadInChild(const std::string& path, bool unprivileged = false) {
    return testing::RunInChild(
        [&] {
            // AddressSanitizer reserves terabytes of address space for its shadow
            // memory, so there only the time limit guards an endless read.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVANE_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(ZELVANE_ASAN)
            const rlimit memory{512u << 20, 512u << 20};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            Settings s;
            std::string message;
            try {
                LoadSettings(s, path);
            } catch (const FileError& e) {
                message = e.what();
            }
            return message + "|" + std::to_string(s.HotKey) + "|" + std::to_string(s.NodeWidth);
        },
        {.unprivileged = unprivileged, .seconds = 15});
}

std::string Expected(const std::string& path, const std::string& reason) {
    return "设置文件“" + path + "”无法读取（" + reason + "），已使用默认设置。|32855|100";
}

TEST(UnreadableSettings, GiveDefaultsAndSayWhy) {
    TempDir dir;
    const std::string fifo = dir.File("fifo.ini"), zero = dir.File("zero.ini"),
                      big = dir.File("big.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    WriteText(big, "[常规]\n热键=32833\n");
    std::filesystem::resize_file(big, 5u << 20);
    EXPECT_EQ(LoadInChild(fifo), Expected(fifo, "Is a named pipe, not a regular file"));
    EXPECT_EQ(LoadInChild(zero), Expected(zero, "Is a device, not a regular file"));
    EXPECT_EQ(LoadInChild(big), Expected(big, "larger than 4 MiB"));
}

TEST(UnreadableSettings, FileWithoutReadPermission) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string ini = dir.File("zelvane.ini");
    WriteText(ini, "x=1\n");
    ::chmod(ini.c_str(), 0200);
    EXPECT_EQ(LoadInChild(ini, true), Expected(ini, "Permission denied"));
}

TEST(UnreadableSettings, MissingFileAndFileUnderTheLimitAreRead) {
    TempDir dir;
    EXPECT_EQ(LoadInChild(dir.File("none.ini")), "|32855|100");
    const std::string ini = dir.File("zelvane.ini");
    WriteText(ini, std::string(3u << 20, '\n') + "[\xB3\xA3\xB9\xE6]\n\xC8\xC8\xBC\xFC=32833\n");
    EXPECT_EQ(LoadInChild(ini), "|32833|100");
}

TEST(UnreadableSettings, DeviceIsNotWrittenAtExit) {
    TempDir dir;
    ASSERT_EQ(::symlink("/dev/zero", dir.File(kSettingsFileName).c_str()), 0);
    Settings s;
    s.FileName = "m.zelv";
    EXPECT_THROW(SaveExitSettings(s, dir.Path()), FileError);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(kSettingsFileName)));
}

}  // namespace
}  // namespace zelvane
