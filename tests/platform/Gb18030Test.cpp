#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "codec/Gb18030.h"

namespace zelvane {
namespace {

TEST(Gb18030, ChineseRoundTripsThroughUtf8) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
    EXPECT_EQ(Gb18030ToUtf8(gbk), "中文");
    EXPECT_EQ(Utf8ToGb18030("中文"), gbk);
}

TEST(Gb18030, InvalidBytesAreReplacedOrEscaped) {
    const std::string bad =
        "a\x80"
        "b\xFF";
    EXPECT_EQ(DecodeGb18030(bad), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD}));
    EXPECT_EQ(DecodeGb18030(bad, true), (std::u32string{U'a', 0xDC80, U'b', 0xDCFF}));
    EXPECT_FALSE(IsValidGb18030(bad));
    // A lead byte cut off at the end of the text.
    EXPECT_EQ(DecodeGb18030("x\xD6", true), (std::u32string{U'x', 0xDCD6}));
}

// Code page 936's own decoding of one sequence, by glibc; nullopt when it has none.
std::optional<char32_t> DecodeCp936(const std::string& bytes) {
    static iconv_t cd = iconv_open("UTF-32LE", "CP936");
    char out[8];
    char* in = const_cast<char*>(bytes.data());
    char* dst = out;
    size_t inLeft = bytes.size(), outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        dst - out != 4)
        return std::nullopt;
    auto b = reinterpret_cast<unsigned char*>(out);
    return char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24;
}

TEST(Gb18030, EveryTwoByteCodePage936CharacterDecodesAlikeAndRoundTrips) {
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{char(lead), char(trail)};
            auto expected = DecodeCp936(bytes);
            if (!expected) continue;
            ++checked;
            ASSERT_EQ(DecodeGb18030(bytes), std::u32string(1, *expected))
                << std::hex << lead << " " << trail;
            ASSERT_EQ(Utf8ToGb18030(Gb18030ToUtf8(bytes)), bytes)
                << std::hex << lead << " " << trail;
        }
    }
    // Guards against an iconv that knows no CP936 and so checks nothing.
    EXPECT_GT(checked, 21000);
}

TEST(Gb18030, TextOutsideCodePage936RoundTrips) {
    const std::string utf8 =
        "\xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE4\xB8\xAD";  // emoji, Korean,
                                                                               // Chinese
    const std::string gb = Utf8ToGb18030(utf8);
    EXPECT_EQ(gb.find('?'), std::string::npos);
    EXPECT_TRUE(IsValidGb18030(gb));
    EXPECT_EQ(Gb18030ToUtf8(gb), utf8);
    EXPECT_EQ(DecodeGb18030(gb),
              (std::u32string{0x1F600, U' ', 0xD55C, 0xAD6D, 0xC5B4, U' ', 0x4E2D}));
    // Emoji and Hangul take four-byte forms; the Chinese character keeps its two bytes.
    EXPECT_EQ(gb.size(), 4u + 1 + 3 * 4 + 1 + 2);
    EXPECT_TRUE(gb[1] >= '0' && gb[1] <= '9');
    EXPECT_EQ(gb.substr(gb.size() - 2), "\xD6\xD0");
}

}  // namespace
}  // namespace zelvane
