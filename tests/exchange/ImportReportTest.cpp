// What an import could not carry is said: features of the source a map has
// no place for, texts cut to a map's limit, entries past the limits.
#include <gtest/gtest.h>

#include "codec/Gb18030.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "store/LinkCheck.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "tests/exchange/ExchangeData.h"

namespace zelvane {
namespace {

struct Reported {
    const char* file;
    std::vector<std::string> says;
};

// For each sample, the format is picked by GuessImportFormat from the file's extension and
// ImportReportText turns the outcome into the report; each expected phrase is looked for as a
// substring, so order and surrounding text do not matter, and a miss prints the whole report.
TEST(ImportReport, FeaturesAMapCannotHoldAreCounted) {
    const Reported files[] = {
        {"freeplane-rich.mm",
         {"图标（2项）", "属性（1项）", "字体、连线和背景等样式（2项）", "笔记的格式（1项）",
          "详细说明（1项）"}},
        {"feeds.opml", {"订阅源地址（2项）", "其他属性（2项）", "引用的其他大纲（1项）"}},
        {"firefox-bookmarks.html", {"图标（1项）", "分隔线（1项）", "Firefox的查询书签（1项）"}},
    };
    // SCOPED_TRACE tags any failure with the sample's name, so the three files can be told apart
    // in the output.
    for (const Reported& file : files) {
        SCOPED_TRACE(file.file);
        const std::string path = kExchangeData + "/" + file.file;
        // A fresh empty map for each file keeps one import's nodes out of the next one's report.
        auto map = MakeEmptyMap();
        const std::string report =
            ImportReportText(ImportAsNewMap(path, GuessImportFormat(path), *map, 3.0));
        for (const std::string& said : file.says)
            EXPECT_NE(report.find(said), std::string::npos) << report;
    }
    // A source with nothing a map cannot hold says nothing of the kind.
    auto map = MakeEmptyMap();
    // The check looks for "无法保存", the phrase this test treats as the mark of the
    // unsupported-features part; a bookmarks file without such features must not bring it up at
    // all.
    const std::string report = ImportReportText(
        ImportAsNewMap(kExchangeData + "/nocharset-bookmarks.html", ImportFormat::Bookmarks, *map, 3.0));
    EXPECT_EQ(report.find("无法保存"), std::string::npos) << report;
}

// A text past 65535 bytes is cut at a character and ends in "…"; the import goes on.
TEST(ImportReport, OverlongTextsAreCutNotRefused) {
    // The leading ASCII byte shifts every following character by one; the map holds 1 + 40000 × 2
    // = 80001 bytes, past the 65535 limit, so a cut is certain and must land between characters.
    std::string longName = "a";
    for (int i = 0; i < 40000; ++i) longName += "汉";  // two bytes each in the map, at odd offsets
    // One case: the file name, its bytes, and the start of the entry's path as the report should
    // show it.
    struct Source {
        const char* file;
        std::string text;
        std::string where;  // the entry named in the report
    };
    // In the HTML the long title sits in folder 夹 with a short bookmark after it, so the import
    // has to go on past the cut; the OPML puts the long text in both text and _note, so two fields
    // get cut.
    const Source sources[] = {
        {"long.html",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>夹</H3>\n<DL><p>\n"
         "<DT><A HREF=\"https://x.example/\">" + longName + "</A>\n</DL><p>\n"
         "<DT><A HREF=\"https://y.example/\">短</A>\n</DL>\n",
         "夹 › a汉汉"},
        {"long.opml",
         "<opml version=\"2.0\"><body><outline text=\"父\"><outline text=\"" + longName +
             "\" _note=\"" + longName + "\"/></outline></body></opml>",
         "父 › a汉汉"},
    };
    testing::TempDir dir;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.file);
        const std::string path = dir.File(source.file);
        testing::WriteBytes(path, source.text);
        auto map = MakeEmptyMap();
        const ImportOutcome outcome = ImportAsNewMap(path, GuessImportFormat(path), *map, 3.0);
        // Word 0 is never a node here, since nodes run from 1 to Count, so 0 stays as "not found".
        Word cut = 0;
        // Only the long entry can pass 60000 bytes; every other name in these sources is a few
        // bytes.
        for (Word n = 1; n <= map->Count; ++n)
            if (map->Items[n].Name.size() > 60000) cut = n;
        ASSERT_NE(cut, 0);
        // Both the name and the note of the cut node are checked; an empty one is skipped, since
        // only the OPML source gives a long note. A cut text must fit the limit, still be whole
        // GB18030, and end in "汉…".
        for (const std::string* text : {&map->Items[cut].Name, &map->Items[cut].Note}) {
            if (text->empty()) continue;
            EXPECT_LE(text->size(), 65535u);
            EXPECT_TRUE(IsValidGb18030(*text));
            EXPECT_TRUE(Gb18030ToUtf8(*text).ends_with("汉…"));
        }
        const std::string report = ImportReportText(outcome);
        EXPECT_NE(report.find("已截断"), std::string::npos) << report;
        // The report names the entry by its path joined with " › ", here ending in the cut name's
        // first characters.
        EXPECT_NE(report.find(source.where), std::string::npos) << report.substr(0, 300);
        // Two fields are cut in the OPML (text and _note), one in the HTML (the title only).
        EXPECT_EQ(outcome.placed.fieldsCut, std::string(source.file) == "long.opml" ? 2u : 1u);
    }
}

// The name is 70000 single-byte characters, so there is no character boundary to back off to and
// the cut lands exactly on the limit.
TEST(ImportReport, OverlongJsonTextIsCutAndNamed) {
    const std::string node =
        R"({"time":0,"nameColor":0,"isUrl":false,"fathers":{"count":0,"entries":[]},)"
        R"("sons":{"count":0,"entries":[]},"name":")" + std::string(70000, 'a') +
        R"(","param":"","attach":"","note":""})";
    testing::TempDir dir;
    testing::WriteBytes(dir.File("m.json"), R"({"count":1,"root":1,"nodes":[)" + node + "," + node + "]}");
    auto map = MakeEmptyMap();
    const ImportOutcome outcome = ImportAsNewMap(dir.File("m.json"), ImportFormat::Json, *map, 0);
    EXPECT_EQ(map->Items[1].Name.size(), 65535u);
    const std::string report = ImportReportText(outcome);
    // The JSON report names the field by node number and key, not by a path of names.
    EXPECT_NE(report.find("节点1.name超过65535字节"), std::string::npos) << report;
}

// A chain deeper than a map holds: every level past the limit is counted.
TEST(ImportReport, DeepOutlinesCountWhatWasLeftOutExactly) {
    testing::TempDir dir;
    for (int depth : {1500, 3000}) {
        SCOPED_TRACE(depth);
        std::string opml = "<opml version=\"2.0\"><body>";
        for (int i = 0; i < depth; ++i) opml += "<outline text=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < depth; ++i) opml += "</outline>";
        opml += "</body></opml>";
        testing::WriteBytes(dir.File("deep.opml"), opml);
        auto map = MakeEmptyMap();
        const ImportOutcome outcome = ImportAsNewMap(dir.File("deep.opml"), ImportFormat::Opml, *map, 0);
        EXPECT_EQ(map->Count, kMaxNodes);
        EXPECT_EQ(outcome.placed.leftOut, std::size_t(depth - kMaxNodes));
        EXPECT_FALSE(outcome.placed.leftOutAtLeast);
    }
    // A broken source is refused in the program's words, naming the entry it broke in.
    std::string opml = "<opml version=\"2.0\"><body>";
    // 2100 outlines are opened and none closed, and the body and opml are never closed either, so
    // the source is broken. Levels past the map's limit would be left out, yet the error still
    // names the deepest open levels, 层2098 and 层2099.
    for (int i = 0; i < 2100; ++i) opml += "<outline text=\"层" + std::to_string(i) + "\">";
    testing::WriteBytes(dir.File("deeper.opml"), opml);
    auto map = MakeEmptyMap();
    try {
        ImportAsNewMap(dir.File("deeper.opml"), ImportFormat::Opml, *map, 0);
        // Reached only if the broken source was accepted.
        ADD_FAILURE() << "accepted";
    } catch (const ExchangeError& e) {
        EXPECT_NE(std::string(e.what()).find("层2098 › 层2099”中）：元素没有结束"),
                  std::string::npos)
            << e.what();
    }
}

// An outline with nothing in it adds nothing: refused as empty bookmarks are.
TEST(ImportReport, EmptyOutlinesAreRefusedAndTheMapUntouched) {
    // An empty source in each of the three formats, each picked by its extension.
    const std::pair<const char*, const char*> sources[] = {
        {"empty.opml", "<opml version=\"2.0\"><head><title>空</title></head><body/></opml>"},
        {"empty.mm", "<map version=\"1.0.1\"></map>"},
        {"empty.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>空</H1>\n<DL><p>\n</DL><p>\n"},
    };
    testing::TempDir dir;
    for (const auto& [file, text] : sources) {
        SCOPED_TRACE(file);
        testing::WriteBytes(dir.File(file), text);
        // A small map of three nodes with one link, copied first so the map after the refused
        // import can be compared with it whole.
        auto map = testing::MakeMap(3, {{1, 2}});
        const auto before = std::make_unique<TNodes>(*map);
        EXPECT_THROW(ImportUnder(dir.File(file), GuessImportFormat(dir.File(file)), *map, 1, 0),
                     ExchangeError);
        // TNodes equality over the whole map shows that the throw left nothing half added.
        EXPECT_TRUE(*map == *before);
    }
}

}  // namespace
}  // namespace zelvane
