// Small maps for tests: nodes 1..count named "N<i>", links made with AddLink.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "store/Links.h"
#include "store/Node.h"

namespace zelvane::testing {

struct RecordingNotifier : Notifier {
    std::vector<std::string> warnings;
    void Warning(std::string_view text) override { warnings.emplace_back(text); }
};

// `links` are (father, son) pairs, made in order.
inline std::unique_ptr<TNodes> MakeMap(int count,
                                       std::initializer_list<std::pair<Word, Word>> links = {},
                                       Word root = 1) {
    auto map = MakeEmptyMap();
    map->Count = Word(count);
    map->Root = count > 0 ? root : 0;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        map->Items[i].Name.assign(name, std::snprintf(name, sizeof name, "N%d", i));
    }
    RecordingNotifier quiet;
    for (auto [father, son] : links) AddLink(*map, father, son, quiet);
    return map;
}

inline std::vector<Word> Entries(const ListWords& list) {
    return std::vector<Word>(list.begin() + 1, list.begin() + 1 + list[0]);
}

}  // namespace zelvane::testing
