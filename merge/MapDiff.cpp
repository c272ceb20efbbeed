/*
 * Compares two versions of a map after matching their nodes with MatchNodes. toA sends each B slot
 * to its A slot and toB goes the other way, and each later step reads them to report added and
 * removed nodes, changed fields, added and removed links, reordered lists and the root. Lists are
 * read through Entries, which stops at kMaxListEntries and skips slots outside the map.
 */
#include "merge/MapDiff.h"

#include <algorithm>
#include <set>

#include "merge/NodeMatch.h"

namespace zelvane {
namespace {

bool Valid(const TNodes& map, Word slot) { return slot >= 1 && slot <= map.Count; }

std::vector<Word> Entries(const TNodes& map, const ListWords& list) {
    std::vector<Word> out;
    for (Word k = 1; k <= list[0] && k <= kMaxListEntries; ++k)
        if (Valid(map, list[k])) out.push_back(list[k]);
    return out;
}

NodeChange Compare(const TNode& a, const TNode& b, Word slotA, Word slotB) {
    NodeChange change{slotA, slotB, {}};
    for (NodeField f : kNodeFields)
        if (!SameField(a, b, f)) change.fields.push_back({f, FieldValue(a, f), FieldValue(b, f)});
    return change;
}

}  // namespace

MapDiff Diff(const TNodes& a, const TNodes& b) {
    MapDiff diff;
    // Maps over the node limit yield an empty diff, which Empty() reports as no change.
    if (a.Count > kMaxNodes || b.Count > kMaxNodes) return diff;
    const std::vector<Word> toA = MatchNodes(a, b);
    // toB is indexed by A slot; 0 means B has no match for that node.
    std::vector<Word> toB(a.Count + 1, 0);
    for (Word s = 1; s <= b.Count; ++s) {
        if (toA[s])
            toB[toA[s]] = s;
        else
            diff.added.push_back(s);
    }
    for (Word s = 1; s <= a.Count; ++s)
        if (!toB[s]) diff.removed.push_back(s);

    // The template at slot 0 is never matched, so it is compared directly and reported with slots
    // 0 and 0.
    NodeChange blank = Compare(a.Items[0], b.Items[0], 0, 0);
    if (!blank.fields.empty()) diff.changed.push_back(std::move(blank));
    for (Word s = 1; s <= a.Count; ++s) {
        if (!toB[s]) continue;
        if (s != toB[s]) diff.renumbered.push_back({s, toB[s]});
        NodeChange change = Compare(a.Items[s], b.Items[toB[s]], s, toB[s]);
        if (!change.fields.empty()) diff.changed.push_back(std::move(change));
    }

    // Links, both sets in A's numbers where the node is in A.
    std::set<std::pair<Word, Word>> linksA;
    for (Word f = 1; f <= a.Count; ++f)
        for (Word s : Entries(a, a.Items[f].Sons)) linksA.insert({f, s});
    std::set<std::pair<Word, Word>> linksB;  // in A's numbers, for nodes A has
    for (Word f = 1; f <= b.Count; ++f)
        for (Word s : Entries(b, b.Items[f].Sons)) {
            // A link with an unmatched end has no A numbers, so it only lands in linksAdded, in
            // B's numbers.
            if (toA[f] && toA[s])
                linksB.insert({toA[f], toA[s]});
            if (!toA[f] || !toA[s] || !linksA.count({toA[f], toA[s]}))
                diff.linksAdded.push_back({f, s});
        }
    // Links A has whose mapped form B lacks are reported in A's numbers, including those touching
    // a node B has no match for.
    for (auto [f, s] : linksA)
        if (!linksB.count({f, s})) diff.linksRemoved.push_back({f, s});

    // Lists whose shared entries stand in another order.
    for (Word s = 1; s <= a.Count; ++s) {
        const Word t = toB[s];
        if (!t) continue;
        for (bool sons : {true, false}) {
            std::vector<Word> after;
            const std::vector<Word> inA = Entries(a, sons ? a.Items[s].Sons : a.Items[s].Fathers);
            const std::vector<Word> inB = Entries(b, sons ? b.Items[t].Sons : b.Items[t].Fathers);
            std::vector<Word> mappedB;  // B's entries in A's numbers
            for (Word e : inB)
                if (toA[e]) mappedB.push_back(toA[e]);
            std::vector<Word> orderA, orderB;
            // Both orders keep only the entries the two lists share; after holds the same entries
            // as orderB but in B's numbers, so before and after line up entry by entry.
            for (Word e : inA)
                if (std::find(mappedB.begin(), mappedB.end(), e) != mappedB.end()) orderA.push_back(e);
            for (Word e : inB)
                if (toA[e] && std::find(inA.begin(), inA.end(), toA[e]) != inA.end()) {
                    orderB.push_back(toA[e]);
                    after.push_back(e);
                }
            if (orderA == orderB) continue;
            diff.reordered.push_back({s, t, sons, orderA, after});
        }
    }

    const Word rootA = Valid(a, a.Root) ? a.Root : 0;
    const Word rootB = Valid(b, b.Root) ? b.Root : 0;
    diff.rootBefore = rootA;
    diff.rootAfter = rootB;
    // Example: A's root 3 matched to B slot 5, with B's root 5, is unchanged; an unmatched or
    // invalid A root against a valid B root is a change.
    diff.rootChanged = (rootA ? toB[rootA] : 0) != rootB || (!rootA && rootB);
    return diff;
}

}  // namespace zelvane
