// Bookmark files as browsers write them: large folders, many folders, DT and
// P left open; every entry arrives or is counted as left out.
#include <gtest/gtest.h>

#include <map>

#include "codec/Gb18030.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "store/LinkCheck.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "tests/exchange/ExchangeData.h"

namespace zelvane {
namespace {

// Each name in the map and the node that holds it (names are unique in the fixtures).
std::map<std::string, Word> NodesByName(const TNodes& map) {
    std::map<std::string, Word> nodes;
    for (Word n = 1; n <= map.Count; ++n) {
        if (NameUtf8(map, n) == "更多…") continue;
        EXPECT_TRUE(nodes.emplace(NameUtf8(map, n), n).second) << "twice: " << NameUtf8(map, n);
    }
    return nodes;
}

// The entry's father, passing over the "更多…" nodes of long lists.
Word Folder(const TNodes& map, Word node) {
    Word father = map.Items[node].Fathers[0] ? map.Items[node].Fathers[1] : 0;
    while (father && NameUtf8(map, father) == "更多…") father = map.Items[father].Fathers[1];
    return father;
}

struct ImportResult {
    std::unique_ptr<TNodes> map = MakeEmptyMap();
    ImportOutcome outcome;
    std::string report;
};

ImportResult Import(const std::string& path) {
    ImportResult result;
    result.outcome = ImportAsNewMap(path, GuessImportFormat(path), *result.map, 3.0);
    result.report = ImportReportText(result.outcome);
    EXPECT_TRUE(LinksAreConsistent(*result.map));
    return result;
}

struct Expected {
    std::string entry, folder;  // the entry and the folder it must be in
};

struct BrowserFile {
    const char* file;
    std::size_t entries;  // bookmarks and folders the file holds
    std::vector<Expected> placed;
    std::vector<std::string> reported;  // what the report must say was not carried
};

std::vector<BrowserFile> BrowserFiles() {
    BrowserFile firefox{"firefox-many.html", 340 + 1 + 12 * 8 + 2, {}, {}};
    for (int i = 1; i <= 340; ++i) firefox.placed.push_back({"条目 " + std::to_string(i), "大文件夹"});
    for (int f = 1; f <= 12; ++f) {
        const std::string folder = "文件夹 " + std::to_string(f);
        firefox.placed.push_back({folder, "Bookmarks Menu"});
        for (int i = 1; i <= 5; ++i)
            firefox.placed.push_back({folder + " 条目 " + std::to_string(i), folder});
        firefox.placed.push_back({"子文件夹 " + std::to_string(f) + " 的条目",
                                  "子文件夹 " + std::to_string(f)});
    }
    firefox.placed.push_back({"Mozilla", "Bookmarks Toolbar"});
    firefox.reported = {"图标（34项）", "标签（6项）", "关键字（12项）", "分隔线（1项）",
                        "Firefox的查询书签（1项）"};

    // The same bookmarks exported by Firefox ESR 153 itself (see
    // data/make-firefox-export.sh): it drops icons and descriptions, and
    // writes a separator and the next entry on one line.
    BrowserFile firefoxItself = firefox;
    firefoxItself.file = "firefox-esr-export.html";
    firefoxItself.reported = {"标签（6项）", "关键字（12项）", "分隔线（1项）",
                              "Firefox的查询书签（1项）"};

    BrowserFile chromium{"chromium-many.html", 1 + 20 * 11 + 1 + 320, {}, {}};
    for (int f = 1; f <= 20; ++f)
        for (int i = 1; i <= 10; ++i)
            chromium.placed.push_back({"网页 " + std::to_string(f) + "-" + std::to_string(i) + " <" +
                                           std::to_string(i) + ">",
                                       "收藏 " + std::to_string(f)});
    for (int i = 1; i <= 320; ++i) chromium.placed.push_back({"其他 " + std::to_string(i), "其他书签"});
    chromium.reported = {"图标（200项）"};
    return {firefox, firefoxItself, chromium};
}

TEST(BookmarkFiles, EveryEntryOfBrowserExportsArrivesInItsFolder) {
    for (const BrowserFile& file : BrowserFiles()) {
        SCOPED_TRACE(file.file);
        ImportResult imported = Import(kExchangeData + "/" + file.file);
        const TNodes& map = *imported.map;
        const auto nodes = NodesByName(map);
        EXPECT_EQ(nodes.size(), file.entries + 1) << "the entries and the root";
        for (const Expected& expected : file.placed) {
            auto it = nodes.find(expected.entry);
            ASSERT_NE(it, nodes.end()) << expected.entry;
            EXPECT_EQ(NameUtf8(map, Folder(map, it->second)), expected.folder) << expected.entry;
        }
        EXPECT_EQ(imported.outcome.placed.leftOut, 0u);
        for (const std::string& said : file.reported)
            EXPECT_NE(imported.report.find(said), std::string::npos) << imported.report;
    }
}

TEST(BookmarkFiles, DescriptionsAddressesAndTimes) {
    ImportResult imported = Import(kExchangeData + "/firefox-many.html");
    const TNodes& map = *imported.map;
    const auto nodes = NodesByName(map);
    const TNode& hundred = map.Items[nodes.at("条目 100")];
    EXPECT_EQ(Gb18030ToUtf8(hundred.Note), "第100条的说明 & <备注>");
    EXPECT_EQ(Gb18030ToUtf8(hundred.Attach), "https://site100.example/page?a=1&b=100");
    EXPECT_TRUE(hundred.IsUrl);
    EXPECT_DOUBLE_EQ(hundred.Time, UnixToNodeTime(1700000100));
    EXPECT_EQ(Gb18030ToUtf8(map.Items[nodes.at("文件夹 1")].Note), "文件夹的说明");
    EXPECT_TRUE(map.Items[nodes.at("条目 99")].Note.empty());
    EXPECT_EQ(nodes.count("Most Visited"), 0u);  // a query of the browser's history
}

// Without a charset declaration the bytes are still UTF-8, as browsers write them.
TEST(BookmarkFiles, FileWithoutCharsetDeclaration) {
    ImportResult imported = Import(kExchangeData + "/nocharset-bookmarks.html");
    const auto nodes = NodesByName(*imported.map);
    EXPECT_EQ(NameUtf8(*imported.map, imported.map->Root), "书签");
    for (const char* name : {"知乎 – 问答", "学习资料", "长城 · 维基百科"})
        EXPECT_EQ(nodes.count(name), 1u) << name;
    EXPECT_EQ(NameUtf8(*imported.map, Folder(*imported.map, nodes.at("长城 · 维基百科"))), "学习资料");
}

// The same file as other programs may write it: UTF-16 with a byte order
// mark, GB18030 without a declaration, or a declared legacy charset.
TEST(BookmarkFiles, OtherEncodingsGiveTheSameNames) {
    const std::string utf8 = testing::ReadBytes(kExchangeData + "/nocharset-bookmarks.html");
    std::string utf16 = "\xFF\xFE";
    for (char32_t c : DecodeGb18030(Utf8ToGb18030(utf8))) {
        ASSERT_LT(c, 0x10000u);
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    const std::string gb = Utf8ToGb18030(utf8);
    std::string declared = gb;
    declared.insert(declared.find("<TITLE>"),
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">\n");
    const std::pair<const char*, std::string> files[] = {
        {"utf16.html", utf16}, {"gb18030.html", gb}, {"gbk.html", declared}};
    testing::TempDir dir;
    for (const auto& [file, bytes] : files) {
        SCOPED_TRACE(file);
        testing::WriteBytes(dir.File(file), bytes);
        ImportResult imported = Import(dir.File(file));
        const auto nodes = NodesByName(*imported.map);
        for (const char* name : {"知乎 – 问答", "学习资料", "长城 · 维基百科"})
            EXPECT_EQ(nodes.count(name), 1u) << name;
    }
}

// More than a map holds: what did not fit is counted exactly.
TEST(BookmarkFiles, BeyondTheMapsLimitEveryEntryIsCounted) {
    std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>B</H1>\n<DL><p>\n";
    std::size_t entries = 0;
    html += "<DT><H3>big</H3>\n<DL><p>\n";
    ++entries;
    for (int i = 0; i < 1000; ++i, ++entries)
        html += "<DT><A HREF=\"https://a.example/" + std::to_string(i) + "\">a" +
                std::to_string(i) + "</A>\n";
    html += "</DL><p>\n";
    for (int f = 0; f < 300; ++f) {
        html += "<DT><H3>f" + std::to_string(f) + "</H3>\n<DL><p>\n";
        ++entries;
        for (int i = 0; i < 3; ++i, ++entries)
            html += "<DT><A HREF=\"https://b.example/\">b" + std::to_string(f) + "-" +
                    std::to_string(i) + "</A>\n";
        html += "</DL><p>\n";
    }
    html += "</DL>\n";
    testing::TempDir dir;
    testing::WriteBytes(dir.File("big.html"), html);
    ImportResult imported = Import(dir.File("big.html"));
    const std::size_t carried = NodesByName(*imported.map).size() - 1;  // less the root
    EXPECT_EQ(imported.map->Count, kMaxNodes);
    EXPECT_EQ(carried + imported.outcome.placed.leftOut, entries);
    EXPECT_FALSE(imported.outcome.placed.leftOutAtLeast);
    EXPECT_NE(imported.report.find("还有" + std::to_string(imported.outcome.placed.leftOut) + "项"),
              std::string::npos)
        << imported.report;
}

}  // namespace
}  // namespace zelvane
