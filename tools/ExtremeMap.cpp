// A full map whose every field takes its extreme values, for round trips.
#include <cmath>
#include <limits>
#include <random>

#include "codec/Gb18030.h"
#include "store/Links.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

// Discards every warning, so adding links in bulk below prints nothing.
struct Quiet : Notifier {
    void Warning(std::string_view) override {}
};

// Candidate node times: signed zeros and NaNs, both infinities, the largest and lowest finite
// doubles, the smallest denormal, a tiny normal value and a few ordinary numbers with fractions.
const double kTimes[] = {0.0,
                         -0.0,
                         std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::lowest(),
                         std::numeric_limits<double>::denorm_min(),
                         1e-300,
                         46371.123456789012,
                         -693593.0,
                         2958465.999988426};
// Colour words at both ends of int32 and around zero; the cast makes the 0xFF00000F pattern a
// negative value.
const std::int32_t kColors[] = {std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(),
                                0,
                                -1,
                                std::int32_t(0xFF00000F),
                                0x00FFFFFF,
                                0x0000C0};
// Weights for live list entries; MakeExtremeMap picks among them with random() % 4, which matches
// the four entries here.
const Word kWeights[] = {0, 1, kNewLinkWeight, 65535};

// Texts that break naive writers: markup, quotes, control bytes, bytes that
// are no GB18030, characters that need GB18030's four-byte form.
std::string Tricky(std::mt19937& random) {
    // Static, so the GB18030 conversions run once, on the first call.
    static const std::string kPieces[] = {"<&>\"'",
                                          "\\",
                                          "\n",
                                          "\r\n",
                                          "\t",
                                          std::string("\0", 1),
                                          "\x01\x1f",
                                          "\x80",
                                          "\xff",
                                          "\x81",
                                          Utf8ToGb18030("中文"),
                                          Utf8ToGb18030("😀"),
                                          Utf8ToGb18030("𠀀"),
                                          "#",
                                          "* _ [x](y)",
                                          "1. ",
                                          "- ",
                                          "]]>",
                                          "%20",
                                          "file:///x",
                                          "&amp;",
                                          " ",
                                          Utf8ToGb18030("更多…")};
    std::string text;
    // Zero to eleven pieces, drawn with repeats, so a text may be empty.
    for (int n = random() % 12; n > 0; --n) text += kPieces[random() % std::size(kPieces)];
    return text;
}

// Puts random words in list slots past the live count, and sometimes in weight slot 0. entries[0]
// itself is never touched, so the count stays as the links left it. A full list (count equal to
// kMaxListEntries) gets no stale entries.
void Stale(std::mt19937& random, ListWords& entries, ListWords& weights) {
    // One time in three, weight slot 0, which sits beside the entry count, gets a random word.
    if (random() % 3 == 0) weights[0] = Word(random());
    for (Word k = entries[0] + 1; k <= kMaxListEntries; ++k)
        if (random() % 4 == 0) {
            entries[k] = Word(random());
            weights[k] = Word(random());
        }
}

}  // namespace

// Every choice comes from one mt19937 seeded here and used in a fixed order, so the same seed
// always rebuilds the same map.
std::unique_ptr<TNodes> MakeExtremeMap(std::uint32_t seed) {
    std::mt19937 random(seed);
    auto map = MakeEmptyMap();
    Quiet quiet;
    map->Count = kMaxNodes;
    // The root is any node from 1 to kMaxNodes, not always node 1.
    map->Root = Word(1 + random() % kMaxNodes);
    // Runs from 0 to kMaxNodes inclusive, so node 0, the template, is filled too, and Items must
    // hold kMaxNodes + 1 nodes.
    for (int i = 0; i <= kMaxNodes; ++i) {
        TNode& n = map->Items[i];
        n.Time = kTimes[random() % std::size(kTimes)];
        n.NameColor = kColors[random() % std::size(kColors)];
        n.IsUrl = random() % 2;
        // Each of the four texts gets its own draw from Tricky.
        for (std::string* s : {&n.Name, &n.Param, &n.Attach, &n.Note}) *s = Tricky(random);
    }
    // The longest texts a record holds.
    for (int i = 1; i <= 4; ++i)
        for (std::string* s : {&map->Items[i].Name, &map->Items[i].Param, &map->Items[i].Attach,
                               &map->Items[i].Note})
            s->assign(65535, char('a' + i));
    // 65535 bytes in all, matching the longest texts given to nodes 1 to 4 above.
    map->Items[5].Name = std::string(65534, '\x81') + "\x30";  // cut in the middle of characters
    // Node i hangs under a node drawn from 1 to i-1; node 2, for example, always hangs under node
    // 1.
    for (int i = 2; i <= kMaxNodes; ++i)
        AddLink(*map, Word(1 + random() % (i - 1)), Word(i), quiet);
    // The try limits end these loops even when AddLink does not grow the list, for example when a
    // random target repeats.
    for (int i = 1; i <= 40; ++i)  // full lists on both sides
        for (int tries = 0; tries < 200 && map->Items[i].Sons[0] < kMaxListEntries; ++tries)
            AddLink(*map, Word(i), Word(1 + random() % kMaxNodes), quiet);
    // Node 7 gets its fathers list filled the same way, with a larger try limit.
    for (int tries = 0; tries < 400 && map->Items[7].Fathers[0] < kMaxListEntries; ++tries)
        AddLink(*map, Word(1 + random() % kMaxNodes), 7, quiet);
    // Weights are written only after every link exists: live entries 1 to count get one of
    // kWeights, then Stale fills the slots beyond the count.
    for (int i = 1; i <= kMaxNodes; ++i) {
        TNode& n = map->Items[i];
        for (Word k = 1; k <= n.Sons[0]; ++k) n.SonWeights[k] = kWeights[random() % 4];
        for (Word k = 1; k <= n.Fathers[0]; ++k) n.FatherWeights[k] = kWeights[random() % 4];
        Stale(random, n.Sons, n.SonWeights);
        Stale(random, n.Fathers, n.FatherWeights);
    }
    // Node 0 never takes part in a link above, so its sons list gets only stale words beyond its
    // count.
    Stale(random, map->Items[0].Sons, map->Items[0].SonWeights);
    return map;
}

}  // namespace zelvane
