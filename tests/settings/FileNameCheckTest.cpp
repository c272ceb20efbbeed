#include <gtest/gtest.h>

#include <string>

#include "codec/Gb18030.h"
#include "settings/FileNameCheck.h"
#include "tests/support/GbText.h"

namespace zelvane {
namespace {

struct NameCase {
    std::string name;  // map bytes
    bool windows;
    const char* problem;  // UTF-8; "" when the name is fine
};

TEST(FileNameCheck, NamesAFileCannotHoldAreRefusedWithTheReason) {
    // A double-byte character whose second byte is "\" (0x5C) or "|" (0x7C).
    const std::string backslashTrail = "\x95\x5C", barTrail = "\x81\x7C";
    const NameCase cases[] = {
        {"abc", false, ""},
        {Gb("工作 地图"), false, ""},
        {"a\\b:c*?", false, ""},  // all fine here
        {"x/y", false, "不能含有“/”"},
        {std::string("a\0b", 3), false, "不能含有空字符"},
        {"..", false, ""},  // becomes "...zelv"
        {std::string(250, 'a'), false, ""},
        {std::string(251, 'a'), false, "太长了"},  // 256 bytes with ".zelv"
        {Gb("地图") + std::string(80, 'a') + Gb(std::string(55, 'x').c_str()), false, ""},
        {"a\\b", true, "不能含有“\\”"},
        {"a:b", true, "不能含有“:”"},
        {"a|b", true, "不能含有“|”"},
        {"tab\there", true, "不能含有控制字符"},
        {backslashTrail + barTrail, true, ""},  // trail bytes are parts of characters
        {"name.", true, "不能以句点或空格结尾"},
        {"con", true, "“con”是系统保留的名称"},
        {"LPT1.txt", true, "“LPT1.txt”是系统保留的名称"},
        {"console", true, ""},
        {"COM0", true, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got =
            FileNameProblem(c.name, ".zelv", c.windows ? kWindowsPathRules : kLinuxPathRules);
        EXPECT_EQ(got, c.problem);
    }
}

TEST(FileNameCheck, LengthCountsTheFileSystemsBytes) {
    // 84 Chinese characters are 168 map bytes but 252 bytes of UTF-8.
    std::string name;
    for (int i = 0; i < 84; ++i) name += Gb("图");
    EXPECT_EQ(FileNameProblem(name, ".zelv"), "太长了");
    name.resize(name.size() - 2 * 2);  // 82 characters: 246 + 5 bytes
    EXPECT_EQ(FileNameProblem(name, ".zelv"), "");
}

}  // namespace
}  // namespace zelvane
