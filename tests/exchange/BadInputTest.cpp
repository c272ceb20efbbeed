// Sources that are broken or hostile: a clear error, the map untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "exchange/ExchangeError.h"
#include "exchange/Import.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

// One case: the format to import as, the file's bytes, and a fragment the error message must
// contain.
struct BadSource {
    ImportFormat format;
    std::string text;
    std::string says;  // part of the error's text
};

// A single node with every field zero or empty. Each case changes one field of it, so only one
// thing is broken.
const std::string kNode0 =
    R"({"time":0,"nameColor":0,"isUrl":false,"fathers":{"count":0,"entries":[]},)"
    R"("sons":{"count":0,"entries":[]},"name":"","param":"","attach":"","note":""})";

// Wraps the node text into a map with the given count text. The cases show that count N needs N+1
// nodes: count 0 with one node is well formed, and count 1 with it gives the "count+1" error.
std::string JsonMap(const std::string& count, const std::string& node) {
    return R"({"count":)" + count + R"(,"root":0,"nodes":[)" + node + "]}";
}

// Replaces only the first occurrence. The text must contain from, since a failed find gives npos
// and std::string::replace throws out_of_range for it.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Each case breaks the source one way: JSON syntax or shape, a count or field out of range or of
// the wrong type, a malformed hex name, or a link list that is too long, miscounted or has stale
// entries out of place. The rest are broken XML, XML that is neither OPML nor FreeMind, declared
// entities, or bookmark text with no links. Anchoring on the text before "name" picks the sons
// list, because fathers is followed by "sons".
const BadSource kBadSources[] = {
    {ImportFormat::Json, "", "不是可读的地图JSON"},
    {ImportFormat::Json, "{\"count\": 1,", "JSON语法错误（在第13个字节处）"},
    {ImportFormat::Json, "[]", "应为对象"},
    {ImportFormat::Json, JsonMap("1024", kNode0), "超过1023"},
    {ImportFormat::Json, JsonMap("1", kNode0), "count+1"},
    {ImportFormat::Json, JsonMap("-1", kNode0), "非负整数"},
    {ImportFormat::Json, JsonMap("0", Replace(kNode0, "\"time\":0", "\"time\":\"x\"")), "time"},
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"nameColor\":0", "\"nameColor\":3000000000")), "32位"},
    {ImportFormat::Json, JsonMap("0", Replace(kNode0, "\"isUrl\":false", "\"isUrl\":1")), "isUrl"},
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"name\":\"\"", "\"name\":{\"hex\":\"abc\"}")), "hex"},
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"name\":\"\"", "\"name\":{\"hex\":\"zz\"}")), "hex"},
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"count\":0,\"entries\":[]},\"name",
                          "\"count\":16,\"entries\":[]},\"name")),
     "多于15项"},
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"count\":0,\"entries\":[]},\"name",
                          "\"count\":1,\"entries\":[]},\"name")),
     "项数"},
    {ImportFormat::Json,
     JsonMap(
         "0",
         Replace(kNode0, "\"entries\":[]},\"name",
                 "\"entries\":[],\"stale\":[{\"position\":16,\"node\":1,\"weight\":1}]},\"name")),
     "stale"},
    // A stale word at the last live position would overwrite a link.
    {ImportFormat::Json,
     JsonMap("0", Replace(kNode0, "\"sons\":{\"count\":0,\"entries\":[]}",
                          "\"sons\":{\"count\":1,\"entries\":[{\"node\":0,\"weight\":1}],"
                          "\"stale\":[{\"position\":1,\"node\":0,\"weight\":2}]}")),
     "stale位置无效"},
    {ImportFormat::Opml, "not xml at all", "不是有效的XML：第1行第1列：文件是空的"},
    {ImportFormat::Opml, "<opml><body><outline text='a'></body></opml>",
     "（在“a”中）：结束标签与开始标签不符"},
    {ImportFormat::Opml, "<opml version='2.0'><body/></opml>", "没有大纲条目"},
    {ImportFormat::Opml, "<html><body/></html>", "不是OPML"},
    {ImportFormat::Opml, "<opml version='2.0'><head/></opml>", "body"},
    {ImportFormat::Opml,
     "<!DOCTYPE opml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
     "<opml><body><outline text='&b;'/></body></opml>",
     "实体"},
    {ImportFormat::Opml,
     "<!DOCTYPE opml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><opml><body><outline "
     "text='&x;'/></body></opml>",
     "实体"},
    {ImportFormat::Mm, "<map><node TEXT='a'>", "不是有效的XML"},
    {ImportFormat::Mm, "<opml/>", "不是FreeMind"},
    {ImportFormat::Mm, "<map version='1.0.1'><!-- nothing --></map>", "没有节点"},
    {ImportFormat::Bookmarks, "\x01\x02\xff binary", "没有找到书签"},
    {ImportFormat::Bookmarks, "<html><body><p>no links</p></body></html>", "没有找到书签"},
};

// Each case is written to the same file and imported both as a new map and under node 1 of an
// existing map. The new-map error must contain the fragment and stay on one line. The map must
// equal the copy taken first.
TEST(BadInput, ClearErrorAndTheMapUntouched) {
    testing::TempDir dir;
    const std::string source = dir.File("source");
    for (const BadSource& bad : kBadSources) {
        SCOPED_TRACE(bad.text.substr(0, 120));
        testing::WriteBytes(source, bad.text);
        auto map = testing::MakeMap(3, {{1, 2}});
        // The copy is compared after both imports, so any partial change made under node 1 would
        // show.
        const auto before = std::make_unique<TNodes>(*map);
        try {
            ImportAsNewMap(source, bad.format, *map, 0);
            ADD_FAILURE() << "accepted";
        } catch (const ExchangeError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
        }
        EXPECT_THROW(ImportUnder(source, bad.format, *map, 1, 0), ExchangeError);
        EXPECT_TRUE(*map == *before);
    }
}

// Entity declarations in every encoding the XML reader accepts are refused
// before anything is expanded; so are those after a broken XML declaration
// (found by the fuzzer: the parse went on with the handlers off and expanded
// ten levels of entities for minutes).
TEST(BadInput, EntitiesAreRefusedWhateverTheEncoding) {
    // Each file comes from the exchange data folder, and its format is guessed from the name.
    // Importing it under node 1 must fail with the given fragment and leave the map equal to its
    // copy.
    const struct {
        const char* file;
        const char* says;
    } kFiles[] = {{"entities-utf16le-bom.opml", "声明了XML实体"},
                  {"entities-utf16be.opml", "声明了XML实体"},
                  {"entities-utf16le.mm", "声明了XML实体"},
                  {"entities-ucs4.opml", "声明了XML实体"},
                  {"entities-ebcdic.mm", "声明了XML实体"},
                  {"entities-ebcdic-broken-declaration.mm", "不是有效的XML"}};
    for (const auto [file, says] : kFiles) {
        SCOPED_TRACE(file);
        const std::string path = std::string(EXCHANGE_DATA) + "/" + file;
        auto map = testing::MakeMap(3, {{1, 2}});
        const auto before = std::make_unique<TNodes>(*map);
        try {
            ImportUnder(path, GuessImportFormat(path), *map, 1, 0);
            ADD_FAILURE() << "accepted";
        } catch (const ExchangeError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(*map == *before);
    }
}

// A pipe, a device or a folder is no source: refused at once, before a byte is read.
TEST(BadInput, SourcesThatAreNoRegularFiles) {
    testing::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer that sends an outline again and again, so that a reader that
    // waits for one gets an answer instead of hanging the test.
    const pid_t writer = ::fork();
    // In the child, alarm(10) ends the process after ten seconds if it is still blocked. Each open
    // for writing waits for a reader, so up to twenty readers each get one outline. Any failure
    // exits with status 1.
    if (writer == 0) {
        ::alarm(10);
        for (int i = 0; i < 20; ++i) {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const char text[] = "<opml><body><outline text='a'/></body></opml>";
            // sizeof text - 1 leaves out the terminating zero byte.
            if (fd < 0 || ::write(fd, text, sizeof text - 1) < 0) ::_exit(1);
            ::close(fd);
        }
        ::_exit(0);
    }
    // Each source pairs a path with the fragment naming its kind: the pipe, a device and the
    // temporary folder itself.
    const std::pair<std::string, std::string> sources[] = {
        {fifo, "命名管道"}, {"/dev/zero", "设备"}, {dir.path(), "文件夹"}};
    for (const auto& [path, says] : sources) {
        SCOPED_TRACE(path);
        // Three formats are tried on each source, so the refusal has to come from the kind of path
        // and not from one format's reader.
        for (ImportFormat format : {ImportFormat::Json, ImportFormat::Opml, ImportFormat::Bookmarks}) {
            auto map = MakeEmptyMap();
            try {
                ImportAsNewMap(path, format, *map, 0);
                ADD_FAILURE() << "accepted";
            } catch (const ExchangeError& e) {
                EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
            }
        }
    }
    // Guessing a format from the pipe is refused too.
    EXPECT_THROW(GuessImportFormat(fifo), ExchangeError);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
}

// Each of these throws ExchangeError: nonexistent paths, the root folder read as JSON, an unknown
// format name, and a plain text file whose format cannot be guessed.
TEST(BadInput, MissingSourcesAndUnknownFormats) {
    auto map = MakeEmptyMap();
    EXPECT_THROW(ImportAsNewMap("/nonexistent/x.opml", ImportFormat::Opml, *map, 0), ExchangeError);
    EXPECT_THROW(ImportAsNewMap("/nonexistent", ImportFormat::Folder, *map, 0), ExchangeError);
    EXPECT_THROW(ImportAsNewMap("/", ImportFormat::Json, *map, 0), ExchangeError);
    EXPECT_THROW(ImportFormatNamed("xml"), ExchangeError);
    testing::TempDir dir;
    testing::WriteBytes(dir.File("notes"), "plain words");
    EXPECT_THROW(GuessImportFormat(dir.File("notes")), ExchangeError);
}

}  // namespace
}  // namespace zelvane
