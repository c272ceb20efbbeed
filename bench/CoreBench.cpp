// Speed of the core on a full map of 1023 nodes with realistic strings.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "codec/Gb18030.h"
#include "store/Compaction.h"
#include "store/MapFile.h"
#include "tools/MapGenerator.h"
#include "view/Layout.h"
#include "view/Search.h"

namespace zelvane {
namespace {

// Saves go to memory-backed storage when there is some, so the disk is not measured.
std::string BenchFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

// Made once, on the first call, by the static initializer, so every benchmark reads the same file;
// the process id in the name keeps runs that overlap from sharing a file, and main removes it
// after the runs.
const std::string& FullMapFile() {
    static const std::string path = [] {
        std::string p = BenchFolder() + "/zelvane-bench-" + std::to_string(::getpid()) + ".zelv";
        SaveMap(*MakeRandomMap({}), p);
        return p;
    }();
    return path;
}

void BM_RawRead(benchmark::State& state) {
    // A 4 MiB buffer (4 << 20 = 4194304 bytes) filled by one read call: a plain read of the file,
    // the baseline that main divides the LoadMap time by.
    std::string buffer(4 << 20, '\0');
    for (auto _ : state) {
        int fd = ::open(FullMapFile().c_str(), O_RDONLY);
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_RawRead);

void BM_LoadMap(benchmark::State& state) {
    // The map is made once outside the loop, so each iteration times only the load into it.
    auto map = MakeEmptyMap();
    for (auto _ : state) LoadMapFile(*map, FullMapFile());
    // Reported beside the time so the load can be judged against the file's size.
    state.counters["bytes"] = double(std::filesystem::file_size(FullMapFile()));
}
BENCHMARK(BM_LoadMap);

void BM_SaveMap(benchmark::State& state) {
    auto map = MakeRandomMap({});
    // A separate file next to the shared one, so the file that BM_LoadMap and BM_RawRead read is
    // never overwritten; it is removed after the loop.
    const std::string out = FullMapFile() + ".out";
    for (auto _ : state) SaveMap(*map, out);
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveMap);

void BM_Relayout(benchmark::State& state) {
    MapState view;
    *view.nodes = *MakeRandomMap({});
    NullViewUi ui;
    view.grid.CurNode() = 1;
    int node = 1;
    for (auto _ : state) {
        // Reset before each step so every relayout starts from the same centre column.
        view.grid.MidCol = kCentreCol;
        view.grid.CurNode() = node;
        Relayout(view, ui);
        // Cycles through nodes 1 to 1023 and wraps: 1 gives 2, 1023 gives 1.
        node = node % 1023 + 1;
    }
}
BENCHMARK(BM_Relayout);

// Every Enter scans all names once: a text that matches nothing.
void BM_SearchScan(benchmark::State& state) {
    MapState view;
    *view.nodes = *MakeRandomMap({});
    NullViewUi ui;
    const std::string text = Utf8ToGb18030(state.range(0) ? "没有这个" : "nomatch");
    for (auto _ : state) {
        // Reset before each call so every Enter starts from the same position.
        view.SearchPos = 1;
        benchmark::DoNotOptimize(SearchEnter(view, text, ui));
    }
}
// The argument name makes the runs BM_SearchScan/chinese:0 and BM_SearchScan/chinese:1, the keys
// main looks up.
BENCHMARK(BM_SearchScan)->Arg(0)->Arg(1)->ArgName("chinese");

void BM_CompactHalfUnreachable(benchmark::State& state) {
    const auto source = MakeRandomMap({.count = 1023, .seed = 3, .linkEveryNode = false});
    auto map = MakeEmptyMap();
    for (auto _ : state) {
        // The copy is left out of the timing; it is needed because Compact changes the map it is
        // given.
        state.PauseTiming();
        *map = *source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Compact(*map));
    }
}
BENCHMARK(BM_CompactHalfUnreachable);

// Keeps each benchmark's CPU time per iteration (steadier than wall time on a busy
// machine), for the figures printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // CPU time per iteration, keyed by the full benchmark name.
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() *
                                                (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
        // Passed on so the usual console table still prints.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace
}  // namespace zelvane

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zelvane::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // FullMapFile creates the file if no benchmark has asked for it yet, so it exists at this
    // point and is then removed.
    std::filesystem::remove(zelvane::FullMapFile());
    auto& ns = reporter.nanoseconds;
    // Each figure is printed only when its benchmarks ran, since a filter on the command line can
    // leave some out.
    if (ns.count("BM_LoadMap") && ns.count("BM_RawRead"))
        std::printf("LoadMap / raw read = %.2f (target at most 3)\n", ns["BM_LoadMap"] / ns["BM_RawRead"]);
    if (ns.count("BM_Relayout")) std::printf("Relayout = %.3f us (target under 2)\n", ns["BM_Relayout"] / 1e3);
    if (ns.count("BM_SearchScan/chinese:1"))
        std::printf("full search scan = %.1f us Latin, %.1f us Chinese (target under 200)\n",
                    ns["BM_SearchScan/chinese:0"] / 1e3, ns["BM_SearchScan/chinese:1"] / 1e3);
    double findMax = 0, findSum = 0;
    int findKeys = 0;
    for (const auto& [name, time] : ns) {
        // rfind with position 0 is a prefix test, which keeps only the names that begin with
        // "BM_FindKeystroke/".
        if (name.rfind("BM_FindKeystroke/", 0) != 0) continue;
        findMax = std::max(findMax, time);
        findSum += time;
        ++findKeys;
    }
    if (findKeys)
        std::printf("find list per key = %.1f us mean, %.1f us slowest of %d keys (target under "
                    "1000, aim 200)\n",
                    findSum / findKeys / 1e3, findMax / 1e3, findKeys);
    if (ns.count("BM_CompactHalfUnreachable"))
        std::printf("compaction = %.3f ms (target under 5)\n", ns["BM_CompactHalfUnreachable"] / 1e6);
    benchmark::Shutdown();
}
