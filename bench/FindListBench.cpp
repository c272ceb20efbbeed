// The find list's matching and ranking per key typed, on a full map of 1023
// nodes whose names, notes and attachments are Chinese.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "codec/Gb18030.h"
#include "tools/MapGenerator.h"
#include "view/FindList.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// One Han character of GB2312, level 1 (the common ones, rows 0xB0..0xD7).
std::string CommonHan(std::mt19937& random) {
    const int row = 0xB0 + int(random() % 40);
    const int cell = 0xA1 + int(random() % (row == 0xD7 ? 89 : 94));
    return {char(row), char(cell)};
}

std::string HanText(std::mt19937& random, int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) text += CommonHan(random);
    return text;
}

MapState& ChineseMap() {
    static MapState* state = [] {
        auto* s = new MapState;
        *s->nodes = *MakeRandomMap({});
        std::mt19937 random(7);
        const std::string words[] = {Utf8ToGb18030("工作"), Utf8ToGb18030("工作计划"),
                                     Utf8ToGb18030("资料"), "Qt", "notes"};
        for (int i = 1; i <= s->Nodes().Count; ++i) {
            TNode& n = s->Nodes().Items[i];
            n.Name = HanText(random, 2 + int(random() % 5));
            if (random() % 4 == 0) n.Name += words[random() % 5];
            n.Note = HanText(random, int(random() % 60));
            n.Attach =
                Utf8ToGb18030("/home/用户/文档/") + HanText(random, 3 + int(random() % 8)) + ".pdf";
        }
        NullViewUi ui;
        for (int i = 1; i <= 30; ++i) ShowInCentre(*s, i * 31, ui);  // some ties by recency
        return s;
    }();
    return *state;
}

// What a user types, one key at a time.
const std::vector<std::string>& Keystrokes() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (std::string typed : {"gongzuojihua", "gzjh", "qtzl"})
            for (std::size_t n = 1; n <= typed.size(); ++n) k.push_back(typed.substr(0, n));
        k.push_back(Utf8ToGb18030("工"));
        k.push_back(Utf8ToGb18030("工作"));
        return k;
    }();
    return keys;
}

void BM_FindKeystroke(benchmark::State& state) {
    MapState& map = ChineseMap();
    const std::string& text = Keystrokes()[std::size_t(state.range(0))];
    std::size_t rows = 0;
    for (auto _ : state) rows = FindNodes(map, text, 50).size();
    state.SetLabel(Gb18030ToUtf8(text) + " rows=" + std::to_string(rows));
}
BENCHMARK(BM_FindKeystroke)->DenseRange(0, 21)->Unit(benchmark::kMicrosecond);

// Preparing every node's texts, as after loading a map.
void BM_FindPrepareAll(benchmark::State& state) {
    MapState& map = ChineseMap();
    for (auto _ : state) {
        map.findIndex.Clear();
        map.findIndex.Update(map.Nodes());
    }
}
BENCHMARK(BM_FindPrepareAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvane
