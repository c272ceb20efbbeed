// Imports of small sources written the way other programs write them.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "codec/Gb18030.h"
#include "store/LinkCheck.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "tests/exchange/ExchangeData.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;
// The sons in their stored order, decoded to UTF-8, so the tests that compare these lists check
// the order too.
std::vector<std::string> SonNames(const TNodes& map, Word node) {
    std::vector<std::string> names;
    for (Word son : testing::Entries(map.Items[node].Sons)) names.push_back(NameUtf8(map, son));
    return names;
}

// Returns the first son whose name matches. On a miss it records a failure but returns 0, so the
// test runs on and its later checks fail against node 0 instead of stopping here.
Word Son(const TNodes& map, Word node, const std::string& name) {
    for (Word son : testing::Entries(map.Items[node].Sons))
        if (NameUtf8(map, son) == name) return son;
    ADD_FAILURE() << "no son " << name;
    return 0;
}

// Imports as a new map with 3.0 as the last argument, then requires every father and son link to
// agree before any test looks at the tree.
std::unique_ptr<TNodes> Imported(const std::string& path, ImportFormat format) {
    auto map = MakeEmptyMap();
    ImportAsNewMap(path, format, *map, 3.0);
    EXPECT_TRUE(LinksAreConsistent(*map));
    return map;
}

// The export's menu folder becomes the root, and its entries become the root's sons in file order.
TEST(ImportBookmarks, FirefoxExport) {
    auto map = Imported(kExchangeData + "/firefox-bookmarks.html", ImportFormat::Bookmarks);
    const Word root = map->Root;
    EXPECT_EQ(NameUtf8(*map, root), "Bookmarks Menu");
    // "place:" queries are left out; the separator is no entry.
    EXPECT_EQ(SonNames(*map, root),
              (std::vector<std::string>{"Debian & friends", "中文书签", "Bookmarks Toolbar"}));
    const Word debian = Son(*map, root, "Debian & friends");
    // A bookmark's URL goes to Attach with IsUrl set, its description to Note, and its date
    // through UnixToNodeTime.
    EXPECT_EQ(map->Items[debian].Attach, "https://www.debian.org/");
    EXPECT_TRUE(map->Items[debian].IsUrl);
    EXPECT_EQ(map->Items[debian].Note, "The universal operating system");
    EXPECT_DOUBLE_EQ(map->Items[debian].Time, UnixToNodeTime(1700000000));
    const Word chinese = Son(*map, root, "中文书签");
    EXPECT_EQ(SonNames(*map, chinese), (std::vector<std::string>{"百度 😀", "Empty folder",
                                                                 "https://example.org/a?b=1&c=2"}));
    // A character outside the old code page keeps its four-byte GB18030 form.
    EXPECT_NE(map->Items[Son(*map, chinese, "百度 😀")].Name.find("\x94\x39\xfc\x36"),
              std::string::npos);
    // Sons[0] holds how many sons a node has: the empty folder is kept as a node with none.
    EXPECT_EQ(map->Items[Son(*map, chinese, "Empty folder")].Sons[0], 0);
    EXPECT_EQ(SonNames(*map, Son(*map, root, "Bookmarks Toolbar")),
              (std::vector<std::string>{"Mozilla"}));
}

// Chrome's two top folders become the root's sons, and nested folders stay nested.
TEST(ImportBookmarks, ChromeExport) {
    auto map = Imported(kExchangeData + "/chrome-bookmarks.html", ImportFormat::Bookmarks);
    EXPECT_EQ(SonNames(*map, map->Root), (std::vector<std::string>{"书签栏", "其他书签"}));
    const Word bar = Son(*map, map->Root, "书签栏");
    EXPECT_EQ(SonNames(*map, bar), (std::vector<std::string>{"GNU", "工作"}));
    EXPECT_EQ(SonNames(*map, Son(*map, bar, "工作")), (std::vector<std::string>{"Git"}));
}

// The root folder holds 21 entries (one folder and 20 files), more than a list holds, so it gets
// 14 entries and "更多…" with the other 21 − 14 = 7. The hidden folder is skipped. A file's name
// loses only its last extension: "plan.final.doc" becomes "plan.final".
TEST(ImportFolder, TreeWithChineseNamesAndMoreThan15Entries) {
    testing::TempDir dir;
    // u8path builds the Chinese names from UTF-8 literals whatever the narrow encoding of the
    // system.
    const fs::path top = fs::u8path(dir.File("资料"));
    fs::create_directories(top / fs::u8path("子文件夹") / "deeper");
    fs::create_directories(top / ".hidden");
    for (int i = 0; i < 20; ++i)
        testing::WriteBytes((top / fs::u8path("文件" + std::to_string(100 + i) + ".txt")).string(),
                            "x");
    testing::WriteBytes((top / fs::u8path("子文件夹") / "plan.final.doc").string(), "x");
    auto map = Imported(top.string(), ImportFormat::Folder);
    const Word root = map->Root;
    EXPECT_EQ(NameUtf8(*map, root), "资料");
    // Attach holds the full path in GB18030, the map's encoding.
    EXPECT_EQ(map->Items[root].Attach, Utf8ToGb18030(top.string()));
    // Folders first, then files by name; 14 entries and "更多…" with the rest.
    std::vector<std::string> sons = SonNames(*map, root);
    ASSERT_EQ(sons.size(), 15u);
    EXPECT_EQ(sons[0], "子文件夹");
    EXPECT_EQ(sons[1], "文件100");
    EXPECT_EQ(sons[13], "文件112");
    EXPECT_EQ(sons[14], "更多…");
    EXPECT_EQ(SonNames(*map, Son(*map, root, "更多…")).size(), 7u);
    const Word sub = Son(*map, root, "子文件夹");
    EXPECT_EQ(SonNames(*map, sub), (std::vector<std::string>{"deeper", "plan.final"}));
    EXPECT_EQ(Gb18030ToUtf8(map->Items[Son(*map, sub, "plan.final")].Attach),
              (top / fs::u8path("子文件夹") / "plan.final.doc").string());
    // Root, 子文件夹, deeper, plan.final, 20 files and one "更多…": 25 nodes.
    EXPECT_EQ(map->Count, 1 + 1 + 1 + 1 + 20 + 1);  // no hidden folder
}

// A chain 300 levels deep, each level with an id, whose deepest entry links to "#d3". That link
// must become a second son link to the existing level 3 node, which is why the count is the title
// root, 300 levels and "second top" with no extra node.
TEST(ImportOpml, OutlineDeeperThanTheGridWithReferences) {
    std::string opml =
        "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>深</title></head><body>";
    for (int depth = 0; depth < 300; ++depth)
        opml += "<outline text=\"level " + std::to_string(depth) + "\" id=\"d" +
                std::to_string(depth) + "\">";
    opml += "<outline text=\"back to 3\" type=\"link\" url=\"#d3\"/>";
    for (int depth = 0; depth < 300; ++depth) opml += "</outline>";
    opml +=
        "<outline text=\"second top\" _note=\"line 1&#10;line 2\" type=\"link\" "
        "url=\"file:///tmp/a%20b.txt\"/></body></opml>";
    testing::TempDir dir;
    testing::WriteBytes(dir.File("deep.opml"), opml);
    auto map = Imported(dir.File("deep.opml"), GuessImportFormat(dir.File("deep.opml")));
    EXPECT_EQ(NameUtf8(*map, map->Root), "深");
    EXPECT_EQ(map->Count, 1 + 300 + 1);
    Word node = Son(*map, map->Root, "level 0");
    for (int depth = 1; depth < 300; ++depth)
        node = Son(*map, node, "level " + std::to_string(depth));
    // The deepest level has exactly one son; the link to level 3 sits after it.
    ASSERT_EQ(map->Items[node].Sons[0], 1);
    EXPECT_EQ(NameUtf8(*map, map->Items[node].Sons[1]), "level 3");  // a link, not a copy
    const Word second = Son(*map, map->Root, "second top");
    // The file URL becomes a plain path with %20 decoded, and &#10; in _note becomes a newline.
    EXPECT_EQ(map->Items[second].Attach, "/tmp/a b.txt");
    EXPECT_EQ(map->Items[second].Note, "line 1\nline 2");
}

// Freeplane's color, its rich-text note as plain lines, and its date are carried over onto the
// root.
TEST(ImportMindMap, FreeplaneFileWithRichTextNotesAndLinks) {
    auto map = Imported(kExchangeData + "/freeplane.mm", ImportFormat::Mm);
    const Word root = map->Root;
    EXPECT_EQ(NameUtf8(*map, root), "计划");
    EXPECT_EQ(map->Items[root].NameColor, 0x0000CC);
    EXPECT_EQ(map->Items[root].Note, "first line\nsecond line");
    EXPECT_DOUBLE_EQ(map->Items[root].Time, UnixToNodeTime(1700000000));
    EXPECT_EQ(SonNames(*map, root), (std::vector<std::string>{"文档", "rich name", "shared"}));
    EXPECT_EQ(Gb18030ToUtf8(map->Items[Son(*map, root, "文档")].Attach),
              "/home/user/文档/plan.txt");
    const Word rich = Son(*map, root, "rich name");
    EXPECT_TRUE(map->Items[rich].IsUrl);
    const Word shared = Son(*map, root, "shared");
    EXPECT_EQ(map->Items[shared].Fathers[0], 3);  // root, 文档 and the arrow's start
    // Root and its three sons; the arrow adds a father link to "shared", not a node.
    EXPECT_EQ(map->Count, 4);
}

// Our own outline exports come back as the same tree.
TEST(ImportOutlines, ExportedTreesComeBack) {
    // Node 4 has two fathers, 2 and 3, so the export must write it once and link it twice; the
    // import must then give node 4 those two fathers again rather than make a copy.
    auto original = testing::MakeMap(6, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 6}});
    original->Items[4].Attach = Utf8ToGb18030("/数据/x y.txt");
    original->Items[5].Note = "a\nb";
    testing::TempDir dir;
    for (ExportFormat format : {ExportFormat::Opml, ExportFormat::Mm}) {
        // The extension comes from ExportFormatName so that GuessImportFormat picks the matching
        // importer on the way back.
        const std::string path = dir.File(std::string("m.") + ExportFormatName(format));
        testing::WriteBytes(path, ExportMap(*original, format));
        auto back = Imported(path, GuessImportFormat(path));
        ASSERT_EQ(back->Count, 6) << path;
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(back->Items[i].Name, original->Items[i].Name);
            EXPECT_EQ(back->Items[i].Attach, original->Items[i].Attach);
            EXPECT_EQ(back->Items[i].Note, original->Items[i].Note);
        }
        EXPECT_EQ(testing::Entries(back->Items[4].Fathers), (std::vector<Word>{2, 3}));
    }
}

}  // namespace
}  // namespace zelvane
