// Sources that are broken or hostile: a clear error, the map untouched.
#include <gtest/gtest.h>

#include "exchange/ExchangeError.h"
#include "exchange/Import.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

struct BadSource {
    ImportFormat format;
    std::string text;
    std::string says;  // part of the error's text
};

const std::string kNode0 =
    R"({"time":0,"nameColor":0,"isUrl":false,"fathers":{"count":0,"entries":[]},)"
    R"("sons":{"count":0,"entries":[]},"name":"","param":"","attach":"","note":""})";

std::string JsonMap(const std::string& count, const std::string& node) {
    return R"({"count":)" + count + R"(,"root":0,"nodes":[)" + node + "]}";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

const BadSource kBadSources[] = {
    {ImportFormat::Json, "", "不是可读的地图JSON"},
    {ImportFormat::Json, "{\"count\": 1,", "parse error"},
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
     JsonMap("0", Replace(kNode0, "\"name\":\"\"", "\"name\":\"" + std::string(70000, 'a') + "\"")),
     "65535"},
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
    {ImportFormat::Opml, "not xml at all", "不是有效的XML"},
    {ImportFormat::Opml, "<opml><body><outline text='a'></body></opml>", "不是有效的XML"},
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
    {ImportFormat::Bookmarks, "\x01\x02\xff binary", "没有找到书签"},
    {ImportFormat::Bookmarks, "<html><body><p>no links</p></body></html>", "没有找到书签"},
};

TEST(BadInput, ClearErrorAndTheMapUntouched) {
    testing::TempDir dir;
    const std::string source = dir.File("source");
    for (const BadSource& bad : kBadSources) {
        SCOPED_TRACE(bad.text.substr(0, 120));
        testing::WriteBytes(source, bad.text);
        auto map = testing::MakeMap(3, {{1, 2}});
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
