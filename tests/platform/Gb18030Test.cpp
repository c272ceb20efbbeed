#include "platform/Gb18030.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

TEST(Gb18030, ChineseRoundTripsThroughUtf8) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
    EXPECT_EQ(Gb18030ToUtf8(gbk), "中文");
    EXPECT_EQ(Utf8ToGb18030("中文"), gbk);
}

TEST(Gb18030, InvalidBytesAreReplacedOrEscaped) {
    const std::string bad = "a\x80" "b\xFF";
    EXPECT_EQ(DecodeGb18030(bad), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD}));
    EXPECT_EQ(DecodeGb18030(bad, true), (std::u32string{U'a', 0xDC80, U'b', 0xDCFF}));
    EXPECT_FALSE(IsValidGb18030(bad));
    // A lead byte cut off at the end of the text.
    EXPECT_EQ(DecodeGb18030("x\xD6", true), (std::u32string{U'x', 0xDCD6}));
}

}  // namespace
}  // namespace zelvane
