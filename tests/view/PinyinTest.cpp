#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/Gb18030.h"
#include "view/Pinyin.h"

namespace zelvane::testing {
namespace {

std::vector<std::string> Readings(char32_t c) {
    std::vector<std::string> out;
    for (std::uint16_t s : PinyinOf(c)) out.emplace_back(PinyinSyllable(s));
    return out;
}

bool Has(const std::vector<std::string>& readings, const std::string& r) {
    return std::find(readings.begin(), readings.end(), r) != readings.end();
}

TEST(Pinyin, EveryHanCharacterOfGb2312HasAReading) {
    // GB2312's Han characters: rows 0xB0..0xF7, cells 0xA1..0xFE; row 0xD7 ends at 0xF9.
    int characters = 0;
    std::string missing;
    for (int row = 0xB0; row <= 0xF7; ++row)
        for (int cell = 0xA1; cell <= (row == 0xD7 ? 0xF9 : 0xFE); ++cell) {
            const std::string bytes{char(row), char(cell)};
            const std::u32string decoded = DecodeGb18030(bytes);
            ASSERT_EQ(decoded.size(), 1u) << std::hex << row << cell;
            ++characters;
            if (PinyinOf(decoded[0]).empty()) missing += Gb18030ToUtf8(bytes);
        }
    EXPECT_EQ(characters, 6763);
    EXPECT_EQ(missing, "");
}

TEST(Pinyin, ReadingsAreTonelessWithTheUsualOneFirst) {
    struct Case {
        char32_t c;
        std::string first;
        std::vector<std::string> alsoHas;
    };
    const Case cases[] = {
        {U'工', "gong", {}},
        {U'作', "zuo", {}},
        {U'行', "xing", {"hang", "heng"}},  // every reading counts
        {U'重', "zhong", {"chong"}},
        {U'绿', "lv", {"lu"}},  // ü as v, and as u
        {U'略', "lve", {"lue"}},
        {U'嗯', "n", {"ng"}},
        {U'赟', "yun", {}},          // in GBK, not in GB2312
        {U'㐀', "qiu", {}},          // CJK extension A
        {U'\U0002A6A5', "zhe", {}},  // extension B, four bytes in GB18030
    };
    for (const Case& k : cases) {
        const auto r = Readings(k.c);
        SCOPED_TRACE(std::to_string(std::uint32_t(k.c)));
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0], k.first);
        for (const std::string& other : k.alsoHas) EXPECT_TRUE(Has(r, other)) << other;
        for (const std::string& s : r)
            EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << s;
    }
}

TEST(Pinyin, CharactersOutsideHanHaveNone) {
    // U+F900 is a compatibility ideograph without a Mandarin reading of its own.
    for (char32_t c :
         {U'a', U'Z', U'0', U' ', U'，', U'あ', U'\uF900', char32_t(0xDC81), char32_t(0x10FFFF)})
        EXPECT_TRUE(PinyinOf(c).empty()) << std::uint32_t(c);
    EXPECT_EQ(PinyinSyllable(0xFFFF), "");
}

}  // namespace
}  // namespace zelvane::testing
