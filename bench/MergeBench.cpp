// Merging two versions of a full map that were edited apart.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "merge/Merge.h"
#include "tests/merge/RandomEdits.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

struct Versions {
    std::unique_ptr<TNodes> base, ours, theirs;
};

// A 1023-node map with realistic strings; each side runs 100 of the window's
// editing commands on it (with `compact`, theirs ends with a compaction).
Versions EditedApart(bool compact) {
    Versions v;
    v.base = MakeRandomMap({});
    v.ours = MakeEmptyMap();
    *v.ours = *v.base;
    v.theirs = MakeEmptyMap();
    *v.theirs = *v.base;
    testing::Identities oursIds = testing::BaseIdentities(), theirsIds = oursIds;
    testing::RandomEditor(*v.ours, oursIds, 11, 100000, 50000, false).Run(100);
    testing::RandomEditor theirs(*v.theirs, theirsIds, 12, 200000, 60000, false);
    theirs.Run(100);
    if (compact) {
        // Cut a few nodes off so that compaction renumbers.
        for (Word n = 2; n <= 40; n += 3) {
            TNode& node = v.theirs->Items[n];
            while (node.Fathers[0] > 0) {
                const Word f = node.Fathers[1];
                RemoveFromList(node.FatherList(), 1);
                RemoveFromList(v.theirs->Items[f].SonList(), FindInList(v.theirs->Items[f].Sons, n));
            }
            while (node.Sons[0] > 0) {
                const Word s = node.Sons[1];
                RemoveFromList(node.SonList(), 1);
                RemoveFromList(v.theirs->Items[s].FatherList(), FindInList(v.theirs->Items[s].Fathers, n));
            }
        }
        Compact(*v.theirs);
    }
    return v;
}

void BM_MergeFullMaps(benchmark::State& state) {
    const Versions v = EditedApart(state.range(0) != 0);
    std::size_t conflicts = 0;
    for (auto _ : state) {
        MergeResult r = Merge(*v.base, *v.ours, *v.theirs);
        conflicts = r.conflicts.size();
        benchmark::DoNotOptimize(r.map->Count);
    }
    state.counters["nodes"] = v.base->Count;
    state.counters["theirsNodes"] = v.theirs->Count;
    state.counters["conflicts"] = double(conflicts);
}
BENCHMARK(BM_MergeFullMaps)->Arg(0)->Arg(1)->ArgNames({"compacted"})->Unit(benchmark::kMillisecond);

// The worst shape for matching: 1023 nodes alike in every field ("New
// Folder", no time) in one long chain, so that only links tell them apart
// and each found node lets only the next one be found; theirs compacted.
void BM_MergeAlikeChain(benchmark::State& state) {
    Versions v;
    v.base = MakeEmptyMap();
    v.base->Count = kMaxNodes;
    v.base->Root = 1;
    testing::RecordingNotifier quiet;
    for (Word i = 1; i <= kMaxNodes; ++i) v.base->Items[i].Name = "New Folder";
    for (Word i = 2; i <= kMaxNodes; ++i) AddLink(*v.base, Word(i - 1), i, quiet);
    v.ours = MakeEmptyMap();
    *v.ours = *v.base;
    v.ours->Items[500].Note = "ours";
    v.theirs = MakeEmptyMap();
    *v.theirs = *v.base;
    // Node 30 taken out of the chain: compaction moves the last node into its slot.
    RemoveFromList(v.theirs->Items[29].SonList(), 1);
    RemoveFromList(v.theirs->Items[30].FatherList(), 1);
    RemoveFromList(v.theirs->Items[30].SonList(), 1);
    RemoveFromList(v.theirs->Items[31].FatherList(), 1);
    AddLink(*v.theirs, 29, 31, quiet);
    Compact(*v.theirs);
    for (auto _ : state) benchmark::DoNotOptimize(Merge(*v.base, *v.ours, *v.theirs).map->Count);
    state.counters["theirsNodes"] = v.theirs->Count;
}
BENCHMARK(BM_MergeAlikeChain)->Unit(benchmark::kMillisecond);

// Every node of a chain renamed on one side, which compacted too: only
// numbers and links are left to match by, and each node found lets only the
// next one be found.
void BM_MergeChainAllRenamed(benchmark::State& state) {
    Versions v;
    v.base = MakeEmptyMap();
    v.base->Count = kMaxNodes;
    v.base->Root = 1;
    testing::RecordingNotifier quiet;
    for (Word i = 1; i <= kMaxNodes; ++i) v.base->Items[i].Name = "n" + std::to_string(i);
    // 1 -> 1022 -> 1021 -> ... -> 2, and 1023 linked to nothing.
    AddLink(*v.base, 1, kMaxNodes - 1, quiet);
    for (Word i = 2; i < kMaxNodes - 1; ++i) AddLink(*v.base, Word(i + 1), i, quiet);
    v.ours = MakeEmptyMap();
    *v.ours = *v.base;
    v.theirs = MakeEmptyMap();
    *v.theirs = *v.base;
    for (Word i = 2; i <= kMaxNodes; ++i) {
        v.theirs->Items[i].Name = "renamed " + std::to_string(i);
        v.theirs->Items[i].Time = 46000 + i;
    }
    Compact(*v.theirs);  // drops 1023
    std::size_t matched = 0;
    for (auto _ : state) {
        const MergeResult r = Merge(*v.base, *v.ours, *v.theirs);
        matched = std::count_if(r.origin.begin(), r.origin.end(),
                                [](const NodeOrigin& o) { return o.base && o.theirs; });
    }
    state.counters["matched"] = double(matched);
}
BENCHMARK(BM_MergeChainAllRenamed)->Unit(benchmark::kMillisecond);

void BM_MergeTwoWay(benchmark::State& state) {
    const Versions v = EditedApart(false);
    for (auto _ : state) benchmark::DoNotOptimize(MergeTwoWay(*v.ours, *v.theirs).map->Count);
}
BENCHMARK(BM_MergeTwoWay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvane
