/*
 * Builds a repeatable pseudo-random map from the options' seed: each node gets GB18030 text for
 * its name, attachment path and note, then links are added in two passes. The first pass gives
 * every linked node after node 1 one father among earlier linked nodes, so links always run from a
 * lower to a higher number in that tree. The second pass gives each linked node extra sons. Every
 * draw comes from one mt19937 in a fixed order, so the same count, seed and flag give the same
 * map.
 */
#include "tools/MapGenerator.h"

#include <random>

#include "codec/Gb18030.h"
#include "store/LinkList.h"
#include "store/Links.h"

namespace zelvane {
namespace {

struct QuietNotifier : Notifier {
    void Warning(std::string_view) override {}
};

// Appends whole words (Chinese or Latin from kWords) or single letters until it has at least
// `bytes`, then cuts to exactly `bytes`. A cut through a multi-byte character fails the GB18030
// check, and the last byte is then replaced by 'x'.
std::string RandomText(std::mt19937& random, std::size_t bytes, bool chinese) {
    static const char* kWords[] = {"项目", "资料", "工具", "笔记", "map", "notes", "tool", "链接"};
    std::string text;
    while (text.size() < bytes) {
        std::string word =
            chinese ? Utf8ToGb18030(kWords[random() % 8]) : std::string(1, 'a' + random() % 26);
        text += word;
    }
    text.resize(bytes);
    if (chinese && !IsValidGb18030(text)) text.back() = 'x';  // never cut a character in two
    return text;
}

}  // namespace

std::unique_ptr<TNodes> MakeRandomMap(const RandomMapOptions& options) {
    std::mt19937 random(options.seed);
    auto map = MakeEmptyMap();
    QuietNotifier quiet;
    // Counts above kMaxNodes are clamped; a count of 0 leaves Root 0 and no nodes.
    const int count = std::min<int>(options.count, kMaxNodes);
    map->Count = Word(count);
    map->Root = count > 0 ? 1 : 0;
    for (int i = 1; i <= count; ++i) {
        TNode& n = map->Items[i];
        n.Time = 45000 + i;
        n.Name = RandomText(random, 5 + random() % 26, random() % 2);
        n.Attach = "/home/user/" + RandomText(random, 20 + random() % 90, false) + ".txt";
        n.Note = RandomText(random, random() % 301, random() % 2);
    }
    // With linkEveryNode false, only odd nodes take part in links, so even nodes get no fathers or
    // sons. Node 1 is odd, so the root is always linked.
    const auto linked = [&](int i) { return options.linkEveryNode || i % 2 == 1; };
    // A spanning tree keeps every linked node reachable, then extra links.
    for (int i = 2; i <= count; ++i) {
        if (!linked(i)) continue;
        // The retry only draws among earlier nodes, and node 1 is always linked, so it ends; for i
        // = 5 with half unlinked the father is 1 or 3.
        int father = 1 + random() % (i - 1);
        while (!linked(father)) father = 1 + random() % (i - 1);
        AddLink(*map, Word(father), Word(i), quiet);
    }
    for (int i = 1; i <= count; ++i) {
        if (!linked(i)) continue;
        // Each linked node aims for 1 to kMaxListEntries sons, with at most 40 draws. A candidate
        // is skipped if it is unlinked, its fathers list is full, or it is already a son.
        const int wanted = 1 + random() % kMaxListEntries;
        for (int tries = 0; map->Items[i].Sons[0] < wanted && tries < 40; ++tries) {
            int son = 1 + random() % count;
            if (linked(son) && map->Items[son].Fathers[0] < kMaxListEntries &&
                !FindInList(map->Items[i].Sons, Word(son)))
                AddLink(*map, Word(i), Word(son), quiet);
        }
    }
    return map;
}

}  // namespace zelvane
