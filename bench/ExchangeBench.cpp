// Export and import of a full map of 1023 nodes with realistic texts.
#include <benchmark/benchmark.h>

#include "exchange/Export.h"
#include "exchange/Import.h"
#include "exchange/MapGraph.h"
#include "exchange/MapJson.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

void BM_Export(benchmark::State& state) {
    const auto map = MakeRandomMap({});
    // The argument is an ExportFormat value; the five Args register one run for each format.
    const auto format = static_cast<ExportFormat>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ExportMap(*map, format));
    // The label shows the format's name in the results.
    state.SetLabel(ExportFormatName(format));
}
BENCHMARK(BM_Export)
    ->Arg(int(ExportFormat::Json))
    ->Arg(int(ExportFormat::Opml))
    ->Arg(int(ExportFormat::Mm))
    ->Arg(int(ExportFormat::Md))
    ->Arg(int(ExportFormat::Dot))
    ->Unit(benchmark::kMillisecond);

void BM_ImportJson(benchmark::State& state) {
    // The JSON is built once, so only the parsing into the reused map is timed.
    const std::string json = MapToJson(*MakeRandomMap({}));
    auto map = MakeEmptyMap();
    for (auto _ : state) MapFromJson(json, "bench", *map, nullptr);
}
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond);

void BM_ImportOutline(benchmark::State& state) {
    const auto source = MakeRandomMap({});
    const bool mm = state.range(0);
    // The text is exported from the same generated map, so the import reads back that map's shape
    // in the chosen format.
    const std::string text = mm ? ExportMindMap(*source) : ExportOpml(*source);
    auto map = MakeEmptyMap();
    for (auto _ : state) PlaceAsNewMap(*map, mm ? ReadMindMap(text, "b") : ReadOpml(text, "b"), 0);
    state.SetLabel(mm ? "mm" : "opml");
}
BENCHMARK(BM_ImportOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A browser's export with a folder of 1000 bookmarks and 300 more folders.
void BM_ImportBookmarks(benchmark::State& state) {
    // Builds a folder "big" holding 1000 links, then 300 more folders of one link each: 1300 links
    // in 301 folders.
    std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>B</H1>\n<DL><p>\n<DT><H3>big</H3>\n<DL><p>\n";
    for (int i = 0; i < 1000; ++i)
        html += "    <DT><A HREF=\"https://a.example/" + std::to_string(i) +
                "\" ADD_DATE=\"1700000000\" ICON=\"data:image/png;base64,AAAA\">书签 " +
                std::to_string(i) + "</A>\n";
    html += "</DL><p>\n";
    for (int f = 0; f < 300; ++f)
        html += "<DT><H3>f" + std::to_string(f) + "</H3>\n<DL><p>\n<DT><A HREF=\"https://b/\">b</A>\n</DL><p>\n";
    html += "</DL>\n";
    auto map = MakeEmptyMap();
    for (auto _ : state) PlaceAsNewMap(*map, ReadBookmarks(html, "b"), 0);
}
BENCHMARK(BM_ImportBookmarks)->Unit(benchmark::kMillisecond);

// An entity bomb in UTF-16, refused before anything is expanded.
void BM_RefuseEntitiesInUtf16(benchmark::State& state) {
    std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE opml [<!ENTITY a \"aaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        ascii += std::string("<!ENTITY ") + c + " \"";
        // Entity a is 8 characters, and each of b to j is ten references to the letter before it,
        // so j would expand to 8 × 10^9 characters.
        for (int k = 0; k < 10; ++k) ascii += std::string("&") + char(c - 1) + ";";
        ascii += "\">";
    }
    ascii += "]><opml><body><outline text=\"&j;\"/></body></opml>";
    std::string utf16 = "\xFF\xFE";
    // A byte 0xFF 0xFE start, then each ASCII byte followed by a zero byte, gives UTF-16
    // little-endian text.
    for (char c : ascii) utf16 += std::string{c, '\0'};
    for (auto _ : state) {
        try {
            ReadOpml(utf16, "b");
            // Only reached if ReadOpml accepted the document; a throw is the expected outcome, so
            // the loop times the refusal.
            state.SkipWithError("accepted");
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BM_RefuseEntitiesInUtf16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvane
