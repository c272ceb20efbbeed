// Random bases edited on both sides with the window's commands; the merge is
// checked against what each side really did, node identities followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "merge/Merge.h"
#include "tests/merge/MergeSupport.h"
#include "tests/merge/RandomEdits.h"

namespace zelvane {
namespace {

using testing::Identities;

// One map seen through node identities rather than slots, so versions whose slot numbers drift
// apart through compaction or new nodes can be compared: ids turns a slot into an identity, slotOf
// turns it back, and links holds every father-son pair as identities, read from the sons lists
// alone.
struct Version {
    const TNodes* map = nullptr;
    Identities ids;
    std::map<int, Word> slotOf;  // identity -> slot
    std::set<std::pair<int, int>> links;  // (father, son) identities

    // Only slots 1 to Count are read, so slot 0 and slots above Count carry no identity here; ids
    // must have at least Count + 1 entries.
    Version(const TNodes& m, const Identities& i) : map(&m), ids(i) {
        for (Word s = 1; s <= m.Count; ++s) slotOf[ids[s]] = s;
        for (Word f = 1; f <= m.Count; ++f)
            for (Word k = 1; k <= m.Items[f].Sons[0]; ++k)
                links.insert({ids[f], ids[m.Items[f].Sons[k]]});
    }
    // Null when this version does not hold the identity; List dereferences the result, so it must
    // only be given identities this version holds.
    const TNode* Node(int id) const {
        auto it = slotOf.find(id);
        return it == slotOf.end() ? nullptr : &map->Items[it->second];
    }
    int RootId() const { return ids[map->Root]; }
    // Entry 0 of a list is its length and entries 1 to that length are slots, each turned into an
    // identity in the list's order.
    std::vector<int> List(int id, bool sons) const {
        std::vector<int> list;
        const TNode* n = Node(id);
        const ListWords& words = sons ? n->Sons : n->Fathers;
        for (Word k = 1; k <= words[0]; ++k) list.push_back(ids[words[k]]);
        return list;
    }
    // The node as a failure message tells it: fields and neighbours' identities.
    std::string Describe(int id) const {
        const TNode* n = Node(id);
        // A dash marks a node this version lacks, so a message can show all three versions side by
        // side.
        if (!n) return "-";
        std::string text = "slot " + std::to_string(slotOf.at(id)) + " '" + n->Name + "' '" +
                           n->Attach + "' note '" + n->Note + "' time " + std::to_string(n->Time);
        for (bool sons : {false, true}) {
            text += sons ? " sons" : " fathers";
            for (int other : List(id, sons)) text += " " + std::to_string(other);
        }
        return text;
    }
    // Every link touching the node as father or as son, used to tell whether its neighbourhood
    // changed from the base.
    std::set<std::pair<int, int>> LinksOf(int id) const {
        std::set<std::pair<int, int>> out;
        for (auto l : links)
            if (l.first == id || l.second == id) out.insert(l);
        return out;
    }
};

// Checks run in order: the merged map loads cleanly, each merged slot is traced to one identity,
// then the kept node set, removal reports, fields and their conflicts, links, lists touched by one
// side, and the root. The identity table built first is what every later step compares through.
void CheckMerge(const Version& base, const Version& ours, const Version& theirs,
                const MergeResult& r) {
    // ASSERT ends CheckMerge here, since every later check reads the merged map.
    ASSERT_TRUE(testing::LoadsWithoutRepairs(*r.map));
    const TNodes& merged = *r.map;

    // Every merged node is the node it should be.
    Identities mergedIds(merged.Count + 1, 0);
    for (Word s = 1; s <= merged.Count; ++s) {
        // The origin gives each input's slot for this merged node, 0 where it did not come from
        // that input; all nonzero origins must carry one identity, and a node with no origin at
        // all gives an empty set and fails the same assertion.
        const NodeOrigin& o = r.origin[s];
        std::set<int> claims;
        if (o.base) claims.insert(base.ids[o.base]);
        if (o.ours) claims.insert(ours.ids[o.ours]);
        if (o.theirs) claims.insert(theirs.ids[o.theirs]);
        ASSERT_EQ(claims.size(), 1u) << "slot " << s << " joins different nodes: base " << o.base
                                     << " ours " << o.ours << " (" << ours.ids[o.ours] << ") theirs "
                                     << o.theirs << " (" << theirs.ids[o.theirs] << ")" << [&] {
                                         std::string text;
                                         for (int id : claims)
                                             text += "\n " + std::to_string(id) + " base: " + base.Describe(id) +
                                                     "\n  ours: " + ours.Describe(id) +
                                                     "\n  theirs: " + theirs.Describe(id);
                                         return text;
                                     }();
        const int id = *claims.begin();
        mergedIds[s] = id;
        // Taken from every version that has it: not made anew beside itself.
        for (auto [v, at, name] : {std::tuple{&base, o.base, "base"}, std::tuple{&ours, o.ours, "ours"},
                                   std::tuple{&theirs, o.theirs, "theirs"}})
            if (v->slotOf.count(id)) {
                // at is this version's origin slot; comparing it with slotOf catches both an
                // origin of 0 and an origin pointing at another slot of that version.
                EXPECT_EQ(at, v->slotOf.at(id))
                    << "node " << id << " (slot " << s << ") is not " << name << "' slot "
                    << v->slotOf.at(id) << "\n base: " << base.Describe(id)
                    << "\n ours: " << ours.Describe(id) << "\n theirs: " << theirs.Describe(id)
                    << "\n neighbours in " << name << ":" << [&, v = v] {
                           std::string text;
                           for (bool sons : {false, true})
                               for (int other : v->List(id, sons))
                                   text += "\n  " + std::to_string(other) + " base: " + base.Describe(other) +
                                           "\n   there: " + v->Describe(other);
                           return text;
                       }();
            }
    }
    // Slot 0 is skipped; after sorting, adjacent_find returns the first identity held by two
    // merged slots.
    std::vector<int> sorted(mergedIds.begin() + 1, mergedIds.end());
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    EXPECT_EQ(twice, sorted.end()) << "node " << *twice << " is in the merged map twice";
    // The merged map viewed like the inputs, its identity table padded with zeros to kSlotCount
    // entries.
    const Version out(merged, [&] {
        Identities ids(kSlotCount, 0);
        std::copy(mergedIds.begin(), mergedIds.end(), ids.begin());
        return ids;
    }());

    // Which nodes stay: on both sides, new, or removed on one side and changed on the other.
    std::set<int> all, expectedNodes;
    for (const Version* v : {&base, &ours, &theirs})
        for (auto [id, slot] : v->slotOf) all.insert(id);
    // A side changed a base node when its fields differ, its set of links differs, or that side
    // made it the root; base and v must both hold the node.
    const auto changedOn = [&](const Version& v, int id) {
        return !SameContent(*base.Node(id), *v.Node(id)) || base.LinksOf(id) != v.LinksOf(id) ||
               (v.RootId() == id && base.RootId() != id);
    };
    // For example, a base node removed by theirs stays only if ours still has it and changed it,
    // say renamed it or linked it anew; one absent from both sides never stays.
    for (int id : all) {
        const bool b = base.Node(id), o = ours.Node(id), t = theirs.Node(id);
        if (!b || (o && t) || (o && changedOn(ours, id)) || (t && changedOn(theirs, id)))
            if (o || t) expectedNodes.insert(id);
    }
    std::set<int> mergedNodes(mergedIds.begin() + 1, mergedIds.end());
    EXPECT_EQ(mergedNodes, expectedNodes);
    // Base nodes that one side still held but the merge dropped must appear in the removed list,
    // matched by base slot; nodes removed on both sides need no report.
    for (int id : all) {
        if (!base.Node(id) || expectedNodes.count(id) || !(ours.Node(id) || theirs.Node(id))) continue;
        const bool reported = std::any_of(r.removed.begin(), r.removed.end(), [&](const RemovedNode& n) {
            return n.origin.base == base.slotOf.at(id);
        });
        EXPECT_TRUE(reported) << "node " << id << " left out without a word";
    }
    for (const RemovedNode& gone : r.removed)
        EXPECT_FALSE(mergedNodes.count(base.ids[gone.origin.base]))
            << "node " << base.ids[gone.origin.base] << " said to be removed but kept";

    // Fields: every change of one side arrives; changes on both sides are conflicts.
    std::set<std::pair<int, NodeField>> expectedConflicts, reportedConflicts;
    // Field conflicts name merged slots, so they are turned into identities; no MapFull conflict
    // is expected in these runs.
    for (const Conflict& c : r.conflicts) {
        if (c.kind == ConflictKind::Field) reportedConflicts.insert({mergedIds[c.node], c.field});
        EXPECT_NE(c.kind, ConflictKind::MapFull);
    }
    for (int id : expectedNodes) {
        const TNode* b = base.Node(id);
        const TNode* o = ours.Node(id);
        const TNode* t = theirs.Node(id);
        const TNode& m = *out.Node(id);
        // A node only one side holds, new there or removed by the other side, must arrive with
        // that side's content unchanged.
        if (!o || !t) {
            EXPECT_TRUE(SameContent(m, o ? *o : *t)) << "node " << id;
            continue;
        }
        for (NodeField f : kNodeFields) {
            SCOPED_TRACE("node " + std::to_string(id) + " " + FieldId(f));
            // Per field: equal on both sides or untouched by theirs takes ours, untouched by ours
            // takes theirs, and changed apart on both keeps ours with a conflict, except that Time
            // takes the later value. For example base Note empty, ours 'a', theirs 'b' gives 'a'
            // and the conflict (id, Note).
            if (SameField(*o, *t, f) || SameField(*b, *t, f)) {
                EXPECT_TRUE(SameField(m, *o, f));
            } else if (SameField(*b, *o, f)) {
                EXPECT_TRUE(SameField(m, *t, f));
            } else if (f == NodeField::Time) {
                EXPECT_EQ(m.Time, std::max(o->Time, t->Time));
            } else {
                EXPECT_TRUE(SameField(m, *o, f));
                expectedConflicts.insert({id, f});
            }
        }
    }
    EXPECT_EQ(reportedConflicts, expectedConflicts);

    // Links: added on either side kept, removed on either side removed,
    // except what the 15-entry limit kept out, which is reported.
    std::set<std::pair<int, int>> expectedLinks, limited;
    // Turned into identities because conflicts name merged slots.
    for (const Conflict& c : r.conflicts)
        if (c.kind == ConflictKind::LinkLimit) limited.insert({mergedIds[c.father], mergedIds[c.son]});
    for (const auto* set : {&ours.links, &theirs.links})
        for (auto l : *set) {
            // A link is expected when both sides have it or when the base lacks it, and both its
            // ends stay; a base link one side removed is in the base but on one side only, so it
            // is dropped.
            const bool inB = base.links.count(l), inO = ours.links.count(l), inT = theirs.links.count(l);
            if (((inO && inT) || !inB) && expectedNodes.count(l.first) && expectedNodes.count(l.second))
                expectedLinks.insert(l);
        }
    // Each reported link must have been expected, and is then taken out of the expectation because
    // it is not in the merged lists.
    for (auto l : limited) {
        EXPECT_TRUE(expectedLinks.count(l)) << "a link that was not to be kept reported as kept out";
        expectedLinks.erase(l);
    }
    EXPECT_EQ(out.links, expectedLinks);

    // A list only one side touched is that side's list.
    for (int id : expectedNodes) {
        if (!base.Node(id) || !ours.Node(id) || !theirs.Node(id)) continue;
        for (bool sons : {false, true}) {
            const auto b = base.List(id, sons), o = ours.List(id, sons), t = theirs.List(id, sons);
            const auto m = out.List(id, sons);
            // Exact order is required only when no link was limited, since a limited link shortens
            // lists; when neither side touched a list both checks apply and ours, theirs and
            // merged all match.
            if (limited.empty() && t == b) {
                EXPECT_EQ(m, o) << "list of " << id;
            }
            if (limited.empty() && o == b) {
                EXPECT_EQ(m, t) << "list of " << id;
            }
        }
    }

    // Root: three-way, a conflict when both moved it elsewhere.
    const int rb = base.RootId(), ro = ours.RootId(), rt = theirs.RootId();
    // Only when all three roots differ; base 1, ours 2, theirs 2 is no conflict.
    const bool rootConflict = ro != rt && ro != rb && rt != rb;
    EXPECT_EQ(std::count_if(r.conflicts.begin(), r.conflicts.end(),
                            [](const Conflict& c) { return c.kind == ConflictKind::Root; }),
              rootConflict ? 1 : 0);
    // Ours wins whenever it moved the root, also in a conflict; base 1, ours 1, theirs 3 gives 3.
    EXPECT_EQ(out.RootId(), ro == rb ? rt : ro);
}

// Writes the map and parses it back into an empty map, with no load report.
std::unique_ptr<TNodes> Reloaded(const TNodes& map) {
    auto again = MakeEmptyMap();
    ParseMap(SerializeMap(map, "side"), "side", *again, nullptr);
    return again;
}

TEST(MergeProperty, RandomEditsOnBothSidesAllArrive) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // The base has 5 to 54 nodes, drawn from the seeded generator so each seed repeats
        // exactly.
        auto base = testing::RandomBase(5 + int(rng() % 50), rng, seed % 2 == 0);
        auto ours = testing::CopyOf(*base), theirs = testing::CopyOf(*base);
        // Both sides start from the base's identities; each editor is handed its side's table
        // along with the map.
        Identities oursIds = testing::BaseIdentities(), theirsIds = oursIds;
        const int commands = 1 + int(rng() % 30);
        // Both sides run the same number of commands, with different seeds so their edits differ.
        testing::RandomEditor(*ours, oursIds, seed * 2, 100000, 50000).Run(commands);
        testing::RandomEditor(*theirs, theirsIds, seed * 2 + 1, 200000, 60000).Run(commands);
        // As each side's file holds it (compaction can leave node 1 naming nodes it dropped).
        ours = Reloaded(*ours);
        theirs = Reloaded(*theirs);
        const MergeResult r = Merge(*base, *ours, *theirs);
        CheckMerge(Version(*base, testing::BaseIdentities()), Version(*ours, oursIds),
                   Version(*theirs, theirsIds), r);
        if (::testing::Test::HasFailure()) break;  // one seed's story is enough to read
    }
}

}  // namespace
}  // namespace zelvane

namespace zelvane {
namespace {

// Without a base nothing is removed: every node and link of both sides is in
// the merged map (links past the 15-entry limit reported instead).
TEST(MergeProperty, TwoWayMergeLosesNothing) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto base = testing::RandomBase(5 + int(rng() % 50), rng, seed % 2 == 0);
        auto ours = testing::CopyOf(*base), theirs = testing::CopyOf(*base);
        Identities oursIds = testing::BaseIdentities(), theirsIds = oursIds;
        testing::RandomEditor(*ours, oursIds, seed * 2, 100000, 50000).Run(1 + int(rng() % 30));
        testing::RandomEditor(*theirs, theirsIds, seed * 2 + 1, 200000, 60000).Run(1 + int(rng() % 30));
        ours = Reloaded(*ours);
        theirs = Reloaded(*theirs);
        const MergeResult r = MergeTwoWay(*ours, *theirs);
        ASSERT_TRUE(testing::LoadsWithoutRepairs(*r.map));
        std::set<std::pair<Word, Word>> limited;
        for (const Conflict& c : r.conflicts)
            if (c.kind == ConflictKind::LinkLimit) limited.insert({c.father, c.son});
        // fromOurs and fromTheirs give, per side slot, the merged slot, 0 meaning the node was
        // lost.
        for (const auto& [side, from] : {std::pair{ours.get(), &r.fromOurs}, std::pair{theirs.get(), &r.fromTheirs}}) {
            for (Word s = 1; s <= side->Count; ++s) {
                ASSERT_NE((*from)[s], 0) << "node " << s << " lost";
                for (Word k = 1; k <= side->Items[s].Sons[0]; ++k) {
                    // The link translated into merged slots must be in the merged father's sons
                    // list or reported as limited; limited holds merged slots as the conflicts
                    // give them.
                    const Word f = (*from)[s], son = (*from)[side->Items[s].Sons[k]];
                    EXPECT_TRUE(FindInList(r.map->Items[f].Sons, son) != 0 || limited.count({f, son}))
                        << "link " << s << " -> " << side->Items[s].Sons[k] << " lost";
                }
            }
        }
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace zelvane
