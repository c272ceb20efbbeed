#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ViewFixture.h"
#include "codec/Gb18030.h"
#include "tests/support/GbText.h"
#include "view/FindList.h"
#include "view/Navigation.h"

namespace zelvane::testing {
namespace {

using T = FindTier;
// The tier of one node's texts, or nothing when the query does not match.
std::optional<FindTier> TierOf(const char* name, const char* query, const char* note = "",
                               const char* attach = "") {
    FindTier tier;
    if (!FindTierOf(MakeFindText(Gb(name)), MakeFindText(Gb(note)), MakeFindText(Gb(attach)),
                    MakeFindQuery(Gb(query)), tier))
        return std::nullopt;
    return tier;
}

struct MatchCase {
    const char* name;
    const char* query;
    std::optional<FindTier> tier;
};

void ExpectTiers(std::initializer_list<MatchCase> cases) {
    for (const MatchCase& k : cases)
        EXPECT_EQ(TierOf(k.name, k.query), k.tier) << k.name << " / " << k.query;
}

TEST(FindMatch, LatinLettersInEitherCase) {
    ExpectTiers({
        {"Alpha", "alpha", T::ExactName},
        {"alpha", "ALPHA", T::ExactName},
        {"ALPHABET", "alpha", T::NamePrefix},
        {"Foo Bar", "foo bar", T::ExactName},
        {"Foo Bar", "bar", T::WordPrefix},
        {"Foo Bar", "fb", T::WordPrefix},
        {"FooBar", "fb", T::WordPrefix},  // words start at a capital too
        {"FooBar", "foba", T::WordPrefix},
        {"report2024", "r2024", T::WordPrefix},
        {"foobar", "oba", T::NameSubstring},
        {"foobar", "fb", std::nullopt},  // one word: no abbreviation inside it
        {"foo", "foo bar", std::nullopt},
        {"Ａｌｐｈａ", "alpha", T::ExactName},  // full-width letters
    });
}

TEST(FindMatch, ChineseByCharactersAndPinyin) {
    ExpectTiers({
        {"工作", "工作", T::ExactName},
        {"工作", "gongzuo", T::ExactName},
        {"工作", "GongZuo", T::ExactName},
        {"工作计划", "gongzuo", T::NamePrefix},
        {"工作计划", "gongz", T::NamePrefix},  // the last reading may be cut short
        {"工作计划", "工作", T::NamePrefix},
        {"工作", "gz", T::WordPrefix},  // initials
        {"工作计划", "gzjh", T::WordPrefix},
        {"工作 计划", "gzjh", T::WordPrefix},    // blanks are passed over
        {"工作计划", "gongzjh", T::WordPrefix},  // full and initials mixed
        {"工作计划", "gozuo", T::WordPrefix},    // any beginning of a reading
        {"工作计划", "jh", T::NameSubstring},
        {"我的工作", "gongzuo", T::NameSubstring},
        {"工作", "gzz", std::nullopt},
        {"工作", "zg", std::nullopt},
        {"工作", "g作", T::WordPrefix},
        {"西安", "xian", T::ExactName},  // xi + an
        {"先", "xian", T::ExactName},
        {"银行", "yinhang", T::ExactName},  // every reading of a character counts
        {"银行", "yinxing", T::ExactName},
        {"绿色", "lvse", T::ExactName},
        {"绿色", "luse", T::ExactName},
        {"工作", "gong zuo", std::nullopt},  // a blank typed must be in the name
    });
}

TEST(FindMatch, BlanksAndPunctuationInNamesArePassedOver) {
    ExpectTiers({
        {"张·三", "zhangsan", T::ExactName},  // the middle dot of foreign names
        {"张·三", "zs", T::WordPrefix},
        {"张・三", "zhangsan", T::ExactName},  // the katakana middle dot
        {"工作 计划", "gongzuojihua", T::ExactName},
        {"工作　计划", "gongzuojihua", T::ExactName},  // a full-width blank
        {"工作，计划。", "gongzuojihua", T::ExactName},
        {"工作,计划!", "gongzuojihua", T::ExactName},
        {"《工作》计划", "gongzuoji", T::NamePrefix},
        {"工作—计划", "gzjh", T::WordPrefix},
        {"C++ 入门", "c++rumen", T::ExactName},  // typed punctuation still matches itself
        {"Ｃ＋＋入门", "crumen", T::ExactName},
        {"A-B", "ab", T::ExactName},
        {" Alpha ", " alpha ", T::ExactName},
        {"Foo Bar", "foobar", T::ExactName},
        {"工作", "gong·zuo", std::nullopt},  // punctuation typed must be in the name
    });
}

TEST(FindMatch, TheSyllableDividerKeepsReadingsApart) {
    ExpectTiers({
        {"西安", "xi'an", T::ExactName},
        {"西安", "xi’an", T::ExactName},  // as some input methods type it
        {"西安", "xi'", T::NamePrefix},
        {"先", "xi'an", std::nullopt},  // one syllable "xian", not "xi" + "an"
        {"先", "xi'", T::WordPrefix},  // as an abbreviation only, not as "xi" cut short
        {"先", "xian", T::ExactName},
        {"西安市", "xi'an'shi", T::ExactName},
        {"西安", "x'a", T::WordPrefix},
        {"Xi'an", "xian", T::ExactName},  // in a Latin name the apostrophe is punctuation
        {"Xi'an", "xi'an", T::ExactName},
        {"西安", "'", std::nullopt},
    });
}

TEST(FindMatch, LatinAndChineseMixed) {
    ExpectTiers({
        {"Qt工具", "qt工具", T::ExactName},
        {"Qt工具", "qtgongju", T::ExactName},
        {"Qt工具", "qt工ju", T::ExactName},
        {"Qt工具", "qtgj", T::WordPrefix},
        {"Qt工具", "gj", T::WordPrefix},  // a run of Han characters starts a word
        {"Zelvane 工作", "gz", T::WordPrefix},
        {"项目Zelvane", "xmz", T::WordPrefix},
        {"项目Zelvane", "zelvane", T::WordPrefix},
        {"项目Zelvane", "lva", T::NameSubstring},
    });
}

TEST(FindMatch, CharactersOutsideGb2312) {
    ExpectTiers({
        {"王赟", "wangyun", T::ExactName},  // 赟: GBK, not GB2312
        {"王赟", "wy", T::WordPrefix},
        {"王赟", "赟", T::NameSubstring},
        {"𪚥字", "zhezi", T::ExactName},  // four-byte GB18030, CJK extension B
        {"𪚥字", "𪚥", T::NamePrefix},
        {"堃", "k", T::NamePrefix},
    });
}

TEST(FindMatch, NothingForEmptyOrOverlongQueries) {
    EXPECT_EQ(TierOf("Alpha", ""), std::nullopt);
    EXPECT_EQ(TierOf("Alpha", "   "), std::nullopt);
    EXPECT_EQ(TierOf("", "a"), std::nullopt);
    EXPECT_EQ(TierOf(" Alpha ", " alpha "), T::ExactName);  // the query's own blanks are dropped
    const std::string longName(64, 'a');
    EXPECT_EQ(TierOf(longName.c_str(), std::string(63, 'a').c_str()), T::NamePrefix);
    EXPECT_EQ(TierOf(longName.c_str(), longName.c_str()), std::nullopt);
}

TEST(FindMatch, BrokenBytesMatchOnlyThemselves) {
    FindTier tier;
    const FindText name = MakeFindText("a\x81");
    EXPECT_TRUE(FindTierOf(name, {}, {}, MakeFindQuery("a\x81"), tier));
    EXPECT_EQ(tier, T::ExactName);
    EXPECT_FALSE(FindTierOf(name, {}, {}, MakeFindQuery("a\x82"), tier));
    EXPECT_FALSE(FindTierOf(name, {}, {}, MakeFindQuery(Gb("a�")), tier));
}

TEST(FindMatch, NoteAndAttachmentAfterTheName) {
    EXPECT_EQ(TierOf("日程", "gongzuo", "今天的工作"), T::Note);
    EXPECT_EQ(TierOf("日程", "工作", "今天的工作"), T::Note);
    EXPECT_EQ(TierOf("日程", "gz", "今天的工作"), std::nullopt);  // initials only in names
    EXPECT_EQ(TierOf("日程", "report.pdf", "", "/home/u/Report.PDF"), T::Attachment);
    EXPECT_EQ(TierOf("日程", "rc", "rc", "rc"), T::WordPrefix);
    EXPECT_EQ(TierOf("x", "work", "work", "work"), T::Note);
}

class FindList : public ViewTest {
protected:
    void Names(std::initializer_list<const char*> names) {
        Nodes().Count = Word(names.size());
        Nodes().Root = 1;
        int i = 1;
        for (const char* n : names) Nodes().Items[i++].Name = Gb(n);
    }
    std::vector<int> Found(const char* query, std::size_t limit = 50) {
        std::vector<int> nodes;
        for (const FindRow& row : FindNodes(state, Gb(query), limit)) nodes.push_back(row.node);
        return nodes;
    }
};

TEST_F(FindList, RanksByTierThenRecentlyCurrentThenIndex) {
    Names({"我的工作", "工作计划", "工作", "日程", "文件", "公众号 工作", "工作"});
    Nodes().Items[4].Note = Gb("今天的工作");
    Nodes().Items[5].Attach = "/home/u/gongzuo.txt";
    EXPECT_EQ(Found("gongzuo"), (std::vector<int>{3, 7, 2, 6, 1, 4, 5}));
    const auto rows = FindNodes(state, "gongzuo", 50);
    EXPECT_EQ(rows.front(), (FindRow{3, T::ExactName, true}));
    EXPECT_EQ(rows.back(), (FindRow{5, T::Attachment}));

    // Ties: the node current most recently first, then the others by index.
    ShowInCentre(state, 7, ui);
    EXPECT_EQ(Found("gongzuo"), (std::vector<int>{7, 3, 2, 6, 1, 4, 5}));
    ShowInCentre(state, 3, ui);
    ShowInCentre(state, 5, ui);
    EXPECT_EQ(Found("gongzuo"), (std::vector<int>{3, 7, 2, 6, 1, 4, 5}));
    EXPECT_EQ(Found("gongzuo", 2), (std::vector<int>{3, 7}));
}

TEST_F(FindList, ANameTheQueryCoversWhollyComesFirstInItsTier) {
    Names({"工作计划表", "工作计划", "重庆火锅", "重庆", "工作计划表", "gz计划"});
    ShowInCentre(state, 1, ui);  // the most recently current: still after the whole name
    EXPECT_EQ(Found("gzjh"), (std::vector<int>{2, 6, 1, 5}));
    EXPECT_EQ(Found("cq"), (std::vector<int>{4, 3}));
    EXPECT_EQ(Found("gongzuoj"), (std::vector<int>{1, 2, 5}));  // a cut reading: no whole name
    EXPECT_EQ(Found("gongzuojih"), (std::vector<int>{2, 1, 5}));
    const auto rows = FindNodes(state, "gzjh", 50);
    EXPECT_EQ(rows.front(), (FindRow{2, T::WordPrefix, true}));
    EXPECT_EQ(rows.back(), (FindRow{5, T::WordPrefix, false}));
}

TEST_F(FindList, ANewMapForgetsWhichNodesWereCurrent) {
    Names({"ab", "ab"});
    ShowInCentre(state, 2, ui);
    EXPECT_EQ(Found("ab"), (std::vector<int>{2, 1}));
    auto copy = MakeEmptyMap();
    *copy = Nodes();
    AdoptMap(state, std::move(copy));
    EXPECT_EQ(Found("ab"), (std::vector<int>{1, 2}));
}

TEST_F(FindList, FollowsEditsOfTheMap) {
    Names({"alpha", "beta"});
    EXPECT_EQ(Found("gz"), (std::vector<int>{}));
    Nodes().Items[2].Name = Gb("工作");
    EXPECT_EQ(Found("gz"), (std::vector<int>{2}));
    Nodes().Count = 3;
    Nodes().Items[3].Name = Gb("工资");
    EXPECT_EQ(Found("gz"), (std::vector<int>{2, 3}));
    Nodes().Items[2].Name.clear();
    Nodes().Count = 2;
    EXPECT_EQ(Found("gz"), (std::vector<int>{}));
}

TEST_F(FindList, EmptyTextOrEmptyMapFindsNothing) {
    EXPECT_EQ(Found("a"), (std::vector<int>{}));
    Names({"a"});
    EXPECT_EQ(Found(""), (std::vector<int>{}));
    EXPECT_EQ(Found("a", 0), (std::vector<int>{}));
    Nodes().Items[0].Name = Gb("a");  // the template is never searched
    EXPECT_EQ(Found("a"), (std::vector<int>{1}));
}

}  // namespace
}  // namespace zelvane::testing
