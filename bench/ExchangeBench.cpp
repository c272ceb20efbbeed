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
    const auto format = static_cast<ExportFormat>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ExportMap(*map, format));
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
    const std::string json = MapToJson(*MakeRandomMap({}));
    auto map = MakeEmptyMap();
    for (auto _ : state) MapFromJson(json, "bench", *map, nullptr);
}
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond);

void BM_ImportOutline(benchmark::State& state) {
    const auto source = MakeRandomMap({});
    const bool mm = state.range(0);
    const std::string text = mm ? ExportMindMap(*source) : ExportOpml(*source);
    auto map = MakeEmptyMap();
    for (auto _ : state) PlaceAsNewMap(*map, mm ? ReadMindMap(text, "b") : ReadOpml(text, "b"), 0);
    state.SetLabel(mm ? "mm" : "opml");
}
BENCHMARK(BM_ImportOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvane
