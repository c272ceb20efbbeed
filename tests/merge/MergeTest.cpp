// Three-way and two-way merges of maps edited apart, case by case.
#include "merge/Merge.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/Compaction.h"
#include "tools/MapGenerator.h"
#include "tests/merge/MergeSupport.h"
#include "view/LinkEdits.h"

namespace zelvane {
namespace {

using testing::CopyOf;
using testing::Link;
using testing::LoadsWithoutRepairs;
using testing::MakeMap;
using testing::Named;
using testing::Names;
using testing::Unlink;
using Strings = std::vector<std::string>;

// Root 1 with sons 2, 3, 4; 2 has the son 5. Every node has a time and an attachment.
std::unique_ptr<TNodes> SmallBase() {
    // Times 46001 to 46005 and attachments file1 to file5, so every field has a value a side can
    // change.
    auto base = MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}});
    for (Word i = 1; i <= 5; ++i) {
        base->Items[i].Time = 46000 + i;
        base->Items[i].Attach = "/home/u/file" + std::to_string(i);
    }
    return base;
}

// Gives a field a value fixed by variant, so equal variants on two sides make equal values:
// variant 1 sets Name 'v1', NameColor 0x100, Time 47001. IsUrl ignores variant and flips, so two
// sides changing it always agree.
void SetField(TNode& n, NodeField f, int variant) {
    const std::string text = "v" + std::to_string(variant);
    switch (f) {
        case NodeField::Name: n.Name = text; break;
        case NodeField::Param: n.Param = text; break;
        case NodeField::Attach: n.Attach = text; break;
        case NodeField::Note: n.Note = text; break;
        case NodeField::NameColor: n.NameColor = 0x100 * variant; break;
        case NodeField::IsUrl: n.IsUrl = !n.IsUrl; break;
        case NodeField::Time: n.Time = 47000 + variant; break;
    }
}

// For each field, node 3 is changed by ours only, theirs only, both to the same value (variant 1)
// or both apart (ours 1, theirs 2), then the merged field and the conflicts are checked.
TEST(Merge, EachFieldChangedOnOneOrBothSides) {
    enum Who { OursOnly, TheirsOnly, BothAlike, BothDiffer };
    for (NodeField field : kNodeFields) {
        for (Who who : {OursOnly, TheirsOnly, BothAlike, BothDiffer}) {
            if (field == NodeField::IsUrl && who == BothDiffer) continue;  // two values only
            SCOPED_TRACE(std::string(FieldId(field)) + " case " + std::to_string(who));
            auto base = SmallBase();
            auto ours = CopyOf(*base), theirs = CopyOf(*base);
            if (who != TheirsOnly) SetField(ours->Items[3], field, 1);
            if (who != OursOnly) SetField(theirs->Items[3], field, who == BothDiffer ? 2 : 1);
            MergeResult r = Merge(*base, *ours, *theirs);
            ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
            const TNode& merged = r.map->Items[3];
            // Ours holds the expected value in every case but TheirsOnly: in BothAlike the values
            // match and in BothDiffer ours is chosen by default.
            const TNode& expected = who == TheirsOnly ? theirs->Items[3] : ours->Items[3];
            if (field == NodeField::Time && who == BothDiffer) {
                // The later time of a change, without a question.
                EXPECT_EQ(merged.Time, theirs->Items[3].Time);
                EXPECT_TRUE(r.Clean());
                continue;
            }
            EXPECT_TRUE(SameField(merged, expected, field));
            if (who != BothDiffer) {
                EXPECT_TRUE(r.Clean());
                // theirsChanges counts what came only from theirs: 1 when theirs alone changed the
                // field, 0 when ours already held the change.
                EXPECT_EQ(r.theirsChanges, who == TheirsOnly ? 1 : 0);
                continue;
            }
            ASSERT_EQ(r.conflicts.size(), 1u);
            const Conflict& c = r.conflicts[0];
            EXPECT_EQ(c.kind, ConflictKind::Field);
            EXPECT_EQ(c.field, field);
            EXPECT_EQ(c.node, 3);
            EXPECT_EQ(c.chosen, Side::Ours);
            EXPECT_EQ(c.base, FieldValue(base->Items[3], field));
            EXPECT_EQ(c.ours, FieldValue(ours->Items[3], field));
            EXPECT_EQ(c.theirs, FieldValue(theirs->Items[3], field));
            // Choosing theirs and merging again.
            MergeResult again = Merge(*base, *ours, *theirs, {.takeTheirs = {c.key}});
            ASSERT_EQ(again.conflicts.size(), 1u);
            EXPECT_EQ(again.conflicts[0].chosen, Side::Theirs);
            EXPECT_TRUE(SameField(again.map->Items[3], theirs->Items[3], field));
            EXPECT_TRUE(SameField(again.map->Items[3], ours->Items[3], NodeField::Attach) ||
                        field == NodeField::Attach);
        }
    }
}

// Name from ours and Note from theirs both land; Time, changed on both sides, takes the later
// 47002 with no conflict.
TEST(Merge, DifferentFieldsOfOneNodeOnEachSideBothArrive) {
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    ours->Items[2].Name = "renamed";
    ours->Items[2].Time = 47001;
    theirs->Items[2].Note = "a note";
    theirs->Items[2].Time = 47002;
    MergeResult r = Merge(*base, *ours, *theirs);
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(r.map->Items[2].Name, "renamed");
    EXPECT_EQ(r.map->Items[2].Note, "a note");
    EXPECT_EQ(r.map->Items[2].Time, 47002);
}

// Each case applies link edits to copies of SmallBase and expects the sons of nodes 1 and 3 by
// name: a base link one side removed is gone even where the other side kept it, and a link either
// side added arrives.
TEST(Merge, LinksAddedAndRemovedOnBothSides) {
    struct Case {
        const char* name;
        std::vector<std::pair<Word, Word>> oursAdd, oursRemove, theirsAdd, theirsRemove;
        Strings sonsOf1, sonsOf3;
    } cases[] = {
        {"each adds one", {{3, 4}}, {}, {{3, 5}}, {}, {"N2", "N3", "N4"}, {"N4", "N5"}},
        {"both add the same", {{3, 5}}, {}, {{3, 5}}, {}, {"N2", "N3", "N4"}, {"N5"}},
        {"ours removes", {}, {{1, 3}}, {}, {}, {"N2", "N4"}, {}},
        {"theirs removes", {}, {}, {}, {{1, 2}}, {"N3", "N4"}, {}},
        {"both remove the same", {}, {{1, 4}}, {}, {{1, 4}}, {"N2", "N3"}, {}},
        {"one removes, other adds elsewhere", {{3, 2}}, {}, {}, {{1, 4}}, {"N2", "N3"}, {"N2"}},
        {"removed and added back on one side, removed on the other",
         {{1, 2}}, {{1, 2}}, {}, {{1, 2}}, {"N3", "N4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = SmallBase();
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        // Removals run before additions, so in the 'removed and added back' case ours' link set
        // equals the base again and theirs' removal wins.
        for (auto [f, s] : c.oursRemove) Unlink(*ours, f, s);
        for (auto [f, s] : c.oursAdd) Link(*ours, f, s);
        for (auto [f, s] : c.theirsRemove) Unlink(*theirs, f, s);
        for (auto [f, s] : c.theirsAdd) Link(*theirs, f, s);
        MergeResult r = Merge(*base, *ours, *theirs);
        ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
        EXPECT_TRUE(r.Clean());
        EXPECT_EQ(Names(*r.map, r.map->Items[1].Sons), c.sonsOf1);
        EXPECT_EQ(Names(*r.map, r.map->Items[3].Sons), c.sonsOf3);
    }
}

// Theirs swaps entries 3 and 1 of node 1's sons, giving N4, N3, N2, while ours only appends N5;
// the reordered side's order is kept with ours' new link after it.
TEST(Merge, OrderOfTheSideThatReorderedWithTheOthersNewLinksInPlace) {
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    SwapInList(theirs->Items[1].SonList(), 3, 1);  // a followed link drifts to the front
    Link(*ours, 1, 5);                           // appended after N4
    MergeResult r = Merge(*base, *ours, *theirs);
    EXPECT_EQ(Names(*r.map, r.map->Items[1].Sons), (Strings{"N4", "N3", "N2", "N5"}));
    // Both reordered: this machine's order.
    SwapInList(ours->Items[1].SonList(), 2, 1);
    r = Merge(*base, *ours, *theirs);
    EXPECT_EQ(Names(*r.map, r.map->Items[1].Sons), (Strings{"N3", "N2", "N4", "N5"}));
    EXPECT_TRUE(r.Clean());
}

// Ours moves the link 1 -> 2 from entry 1 to entry 3 and its weight 7 must still sit beside it in
// the merged list; theirs adds 3 -> 5 with weight 9, which must arrive with the link.
TEST(Merge, WeightsTravelWithTheirLinks) {
    auto base = SmallBase();
    base->Items[1].SonWeights[1] = 7;  // the link 1 -> 2 as the father sees it
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    SwapInList(ours->Items[1].SonList(), 1, 3);
    Link(*theirs, 3, 5);
    theirs->Items[3].SonWeights[1] = 9;
    MergeResult r = Merge(*base, *ours, *theirs);
    const TNode& root = r.map->Items[1];
    EXPECT_EQ(root.SonWeights[FindInList(root.Sons, 2)], 7);
    EXPECT_EQ(r.map->Items[3].SonWeights[1], 9);
    EXPECT_EQ(r.map->Items[5].FatherWeights[FindInList(r.map->Items[5].Fathers, 3)], 32);
}

// Root 1 with 13 sons; each side adds two more.
TEST(Merge, FifteenEntryLimitKeepsThisMachinesLinksAndReportsTheRest) {
    // The base links 1 to nodes 2 through 14, thirteen sons, and each side adds two, so the merged
    // list would need seventeen entries.
    auto base = MakeMap(18);
    for (Word s = 2; s <= 14; ++s) Link(*base, 1, s);
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    Link(*ours, 1, 15);
    Link(*ours, 1, 16);
    Link(*theirs, 1, 17);
    Link(*theirs, 1, 18);
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    // Fifteen entries: the thirteen base sons plus ours' 15 and 16 in entries 14 and 15, so
    // theirs' 17 and 18 are the two left out.
    EXPECT_EQ(r.map->Items[1].Sons[0], 15);
    EXPECT_EQ(r.map->Items[1].Sons[14], 15);
    EXPECT_EQ(r.map->Items[1].Sons[15], 16);
    ASSERT_EQ(r.conflicts.size(), 2u);
    for (const Conflict& c : r.conflicts) {
        EXPECT_EQ(c.kind, ConflictKind::LinkLimit);
        EXPECT_EQ(c.from, Side::Theirs);
        EXPECT_EQ(c.father, 1);
        EXPECT_TRUE(c.son == 17 || c.son == 18) << c.son;
        EXPECT_EQ(r.map->Items[c.son].Fathers[0], 0);  // both sides of the link stay out
    }
    // Theirs chosen for one: it comes in, one of ours makes room and is reported.
    MergeResult again = Merge(*base, *ours, *theirs, {.takeTheirs = {r.conflicts[0].key}});
    ASSERT_TRUE(LoadsWithoutRepairs(*again.map));
    EXPECT_NE(FindInList(again.map->Items[1].Sons, r.conflicts[0].son), 0);
    ASSERT_EQ(again.conflicts.size(), 2u);
    int fromOurs = 0;
    for (const Conflict& c : again.conflicts) fromOurs += c.from == Side::Ours;
    EXPECT_EQ(fromOurs, 1);
}

TEST(Merge, LimitOnTheFathersSideToo) {
    // The same counts with node 1 as son of 2 to 14 and of two more on each side: the fathers list
    // also stops at fifteen.
    auto base = MakeMap(18);
    for (Word f = 2; f <= 14; ++f) Link(*base, f, 1);
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    Link(*ours, 15, 1);
    Link(*ours, 16, 1);
    Link(*theirs, 17, 1);
    Link(*theirs, 18, 1);
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_EQ(r.map->Items[1].Fathers[0], 15);
    EXPECT_EQ(r.conflicts.size(), 2u);
}

TEST(Merge, CompactionOnOneSideRenumbers) {
    // Base 1 -> 2, 3, 4 and 2 -> 5. Theirs unlinks 2 (and so 5) and compacts:
    // slots 2 and 5 empty, 4 moves into 2.
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    Unlink(*theirs, 1, 2);
    // newCount 3 and N4 in slot 2 confirm the renumbering the rest of the test relies on.
    ASSERT_EQ(Compact(*theirs).newCount, 3);
    ASSERT_EQ(theirs->Items[2].Name, "N4");
    theirs->Items[2].Note = "theirs' note on N4";
    ours->Items[4].Name = "N4 renamed";
    ours->Items[3].Param = "-x";
    // Ours renames N4 at slot 4 while theirs notes the same node at slot 2; the merge must see one
    // node, so both changes land on it.
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(r.map->Count, 3);
    const Word n4 = Named(*r.map, "N4 renamed");
    ASSERT_NE(n4, 0);
    EXPECT_EQ(r.map->Items[n4].Note, "theirs' note on N4");
    EXPECT_EQ(r.map->Items[Named(*r.map, "N3")].Param, "-x");
    EXPECT_EQ(Named(*r.map, "N2"), 0);
    EXPECT_EQ(Named(*r.map, "N5"), 0);
    // N2 and N5, removed by theirs and left unchanged by ours.
    ASSERT_EQ(r.removed.size(), 2u);  // in the report, not silently
    EXPECT_EQ(r.removed[0].removedBy, Side::Theirs);
    // Ours' slot 4 and theirs' slot 2 both lead to N4, and ours' slot 2, N2, leads nowhere.
    EXPECT_EQ(r.fromOurs[4], n4);
    EXPECT_EQ(r.fromOurs[2], 0);
    EXPECT_EQ(r.fromTheirs[2], n4);
}

TEST(Merge, NewNodesOnBothSidesAreDifferentNodes) {
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    testing::RecordingNotifier quiet;
    // Both sides make their new son of 3 in slot 6; equal slot numbers do not make them one node
    // when their names differ.
    ASSERT_EQ(CreateLinkedNode(*ours, 3, false, quiet), 6);
    ours->Items[6].Name = "ours' new";
    ASSERT_EQ(CreateLinkedNode(*theirs, 3, false, quiet), 6);
    theirs->Items[6].Name = "theirs' new";
    ASSERT_EQ(CreateLinkedNode(*theirs, 6, true, quiet), 7);  // a father of the new node
    theirs->Items[7].Name = "theirs' second";
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_TRUE(r.Clean());
    // Five base nodes, ours' one and theirs' two; ours' new node keeps slot 6 and theirs' follow.
    EXPECT_EQ(r.map->Count, 8);
    EXPECT_EQ(r.map->Items[6].Name, "ours' new");
    EXPECT_EQ(Names(*r.map, r.map->Items[3].Sons), (Strings{"ours' new", "theirs' new"}));
    const Word second = Named(*r.map, "theirs' second");
    EXPECT_EQ(Names(*r.map, r.map->Items[second].Sons), (Strings{"theirs' new"}));
    EXPECT_EQ(r.fromTheirs[6], Named(*r.map, "theirs' new"));
    EXPECT_EQ(r.theirsChanges, 4);  // two nodes, two links
}

// Nodes that hold only a name, as the window makes them: a rename through the
// attribute dialog changes every field (the name and the time of the change).
std::unique_ptr<TNodes> NamesOnlyBase() {
    // Four sons of the root, every time 0 and no field but the name set.
    auto base = MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
    const char* names[] = {"root", "work", "docs", "tools", "photos"};
    for (Word i = 1; i <= 5; ++i) {
        base->Items[i].Name = names[i - 1];
        base->Items[i].Time = 0;
    }
    return base;
}

// A renamed node differs from the base in every field it has, yet each case expects it in its
// place among the root's sons and no removal reported for it.
TEST(Merge, NodeWhoseEveryFieldChangedAtItsNumberIsTheSameNodeRenamed) {
    constexpr double kNow = 46372.5;
    const auto rename = [&](TNodes& map, Word n, const std::string& name) {
        map.Items[n].Name = name;
        map.Items[n].Time = kNow;
    };
    const auto addSon = [&](TNodes& map, Word father, const std::string& name) {
        testing::RecordingNotifier quiet;
        const Word fresh = CreateLinkedNode(map, father, false, quiet);
        map.Items[fresh].Name = name;
        map.Items[fresh].Time = kNow;
        return fresh;
    };
    struct Case {
        const char* what;
        std::function<void(TNodes&)> ours, theirs;
        Strings rootSons;
        int conflicts;
        Strings removed = {};
    };
    const std::vector<Case> cases = {
        {"renamed on each side, a son added on each side",
         [&](TNodes& m) { rename(m, 4, "tools-b"), addSon(m, 1, "new-b"); },
         [&](TNodes& m) { rename(m, 3, "docs-a"), addSon(m, 1, "new-a"); },
         {"work", "docs-a", "tools-b", "photos", "new-b", "new-a"}, 0},
        {"renamed on one side, its note changed on the other",
         [&](TNodes& m) { rename(m, 3, "docs-a"); },
         [&](TNodes& m) { m.Items[3].Note = "a note", m.Items[3].Time = kNow + 1; },
         {"work", "docs-a", "tools", "photos"}, 0},
        {"renamed on both sides differently",
         [&](TNodes& m) { rename(m, 3, "docs-a"); },
         [&](TNodes& m) { rename(m, 3, "docs-b"); },
         {"work", "docs-a", "tools", "photos"}, 1},
        {"renamed and given a son of its own",
         [&](TNodes& m) { rename(m, 5, "pics"), addSon(m, 5, "summer"); },
         [&](TNodes& m) { rename(m, 2, "job"); },
         {"job", "docs", "tools", "pics"}, 0},
        // Not a rename: the last node unlinked, compaction dropped it, and a
        // file placed as a son of the same father took its slot, at the end of
        // the list where the dropped node stood.
        {"a new son in the slot compaction freed",
         [&](TNodes& m) {
             Unlink(m, 1, 5);
             m.Items[addSon(m, 1, "fresh")].Attach = "/home/u/fresh.txt";
             // Compaction must leave 5 nodes, so fresh sits in slot 5 where photos was.
             ASSERT_EQ(Compact(m).newCount, 5);
         },
         [&](TNodes&) {},
         {"work", "docs", "tools", "fresh"}, 0, {"photos"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto base = NamesOnlyBase();
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        c.ours(*ours);
        c.theirs(*theirs);
        MergeResult r = Merge(*base, *ours, *theirs);
        ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
        EXPECT_EQ(Names(*r.map, r.map->Items[1].Sons), c.rootSons);
        // Only the case renamed apart on both sides expects one conflict, on the name; both times
        // are kNow and agree.
        EXPECT_EQ(int(r.conflicts.size()), c.conflicts);
        // A rename is no removal; the dropped node is.
        Strings removed;
        for (const RemovedNode& gone : r.removed) removed.push_back(gone.name);
        EXPECT_EQ(removed, c.removed);
    }
    // The note from one side and the name from the other meet in one node.
    auto base = NamesOnlyBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    rename(*ours, 3, "docs-a");
    theirs->Items[3].Note = "a note";
    // Name and Note are separate fields, so both arrive, and Time takes theirs' later value.
    theirs->Items[3].Time = kNow + 1;
    MergeResult r = Merge(*base, *ours, *theirs);
    EXPECT_EQ(r.map->Items[3].Name, "docs-a");
    EXPECT_EQ(r.map->Items[3].Note, "a note");
}

// Both sides hold a node made after the base: the same node arriving twice
// when it is alike in every field and hangs from the same father.
TEST(Merge, NodeNewOnBothSidesAndAlikeIsOneNode) {
    // Every node made by add gets an attachment from its name and time 46500, so nodes made on
    // both sides with one name are alike in every field.
    testing::RecordingNotifier quiet;
    const auto add = [&](TNodes& m, Word target, bool asFather, const std::string& name) {
        const Word fresh = CreateLinkedNode(m, target, asFather, quiet);
        m.Items[fresh].Name = name;
        m.Items[fresh].Attach = "/home/u/" + name;
        m.Items[fresh].Time = 46500;
        return fresh;
    };
    struct Case {
        const char* what;
        std::function<void(TNodes&)> ours, theirs;
        int count;  // nodes of the merged map
        Strings sonsOf3;
    };
    // window is a new son of 3; windowWithSon also gives window a new son, pane.
    const auto window = [&](TNodes& m) { add(m, 3, false, "window"); };
    const auto windowWithSon = [&](TNodes& m) { add(m, add(m, 3, false, "window"), false, "pane"); };
    // Counts: 5 base nodes plus one window when alike (6), plus other or pane where a side has
    // them (7), and two windows when the nodes differ in note, time or father (7).
    const std::vector<Case> cases = {
        {"alike", window, window, 6, {"window"}},
        {"alike, numbered apart", [&](TNodes& m) { add(m, 2, false, "other"), window(m); }, window, 7,
         {"window"}},
        {"alike with a son alike", windowWithSon, windowWithSon, 7, {"window"}},
        {"alike, a son added on one side since",
         windowWithSon, window, 7, {"window"}},
        {"a father made on both sides", [&](TNodes& m) { add(m, 3, true, "over"); },
         [&](TNodes& m) { add(m, 3, true, "over"); }, 6, {}},
        {"another note", window,
         [&](TNodes& m) { m.Items[add(m, 3, false, "window")].Note = "mine"; }, 7,
         {"window", "window"}},
        {"another time", window,
         [&](TNodes& m) { m.Items[add(m, 3, false, "window")].Time = 46501; }, 7,
         {"window", "window"}},
        {"another father", window, [&](TNodes& m) { add(m, 4, false, "window"); }, 7, {"window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto base = SmallBase();
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        c.ours(*ours);
        c.theirs(*theirs);
        MergeResult r = Merge(*base, *ours, *theirs);
        ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
        EXPECT_TRUE(r.Clean());
        EXPECT_EQ(r.map->Count, c.count);
        EXPECT_EQ(Names(*r.map, r.map->Items[3].Sons), c.sonsOf3);
        const Word w = Named(*r.map, "window");
        // Pane is checked under window only when theirs has it, which in these cases means both
        // sides made it.
        if (Named(*theirs, "pane") && w) {
            EXPECT_EQ(Names(*r.map, r.map->Items[w].Sons), (Strings{"pane"}));
        }
    }
}

TEST(Merge, NodeRemovedOnOneSideAndEditedOnTheOtherIsKept) {
    // Each side in turn unlinks N3 from the root and compacts, while the other side changes N3's
    // note.
    for (Side remover : {Side::Ours, Side::Theirs}) {
        SCOPED_TRACE(remover == Side::Ours ? "ours removes" : "theirs removes");
        auto base = SmallBase();
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        TNodes& removing = remover == Side::Ours ? *ours : *theirs;
        TNodes& editing = remover == Side::Ours ? *theirs : *ours;
        Unlink(removing, 1, 3);
        Compact(removing);
        editing.Items[3].Note = "still wanted";
        MergeResult r = Merge(*base, *ours, *theirs);
        ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
        const Word kept = Named(*r.map, "N3");
        ASSERT_NE(kept, 0);
        EXPECT_EQ(r.map->Items[kept].Note, "still wanted");
        EXPECT_EQ(r.map->Items[kept].Fathers[0], 0);  // the removal of its link stands
        // The kept list names the node and who removed it; Count stays 5 because N3 is back.
        ASSERT_EQ(r.kept.size(), 1u);
        EXPECT_EQ(r.kept[0].node, kept);
        EXPECT_EQ(r.kept[0].removedBy, remover);
        EXPECT_EQ(r.map->Count, 5);
    }
}

TEST(Merge, NodeRemovedOnOneSideAndLinkedOnTheOtherIsKeptWithThatLink) {
    // Theirs unlinks and compacts N5 while ours links 3 -> 5: N5 is kept with only that new link,
    // since theirs' removal of 2 -> 5 stands.
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    Unlink(*theirs, 2, 5);
    Compact(*theirs);
    Link(*ours, 3, 5);
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    const Word n5 = Named(*r.map, "N5");
    ASSERT_NE(n5, 0);
    EXPECT_EQ(Names(*r.map, r.map->Items[n5].Fathers), (Strings{"N3"}));
}

TEST(Merge, IdenticalChangesOnBothSidesAreNoConflict) {
    // Both sides make the same rename, colour, link removal, link addition and root move, so the
    // merged map equals ours and nothing counts as taken from theirs.
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    for (TNodes* side : {ours.get(), theirs.get()}) {
        side->Items[2].Name = "same name";
        side->Items[4].NameColor = 0xFF;
        Unlink(*side, 1, 3);
        Link(*side, 4, 5);
        side->Root = 4;
    }
    MergeResult r = Merge(*base, *ours, *theirs);
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(r.theirsChanges, 0);
    EXPECT_EQ(*r.map, *ours);
}

// Merging a map with itself must return it serialized identically, including the leftover word
// past the length of node 1's sons.
TEST(Merge, NothingChangedGivesOursBackByteForByte) {
    auto small = SmallBase();
    small->Items[1].Sons[5] = 77;  // a word left behind in a list
    // Times that are no numbers, full lists, weights 0 and 65535, 65535-byte texts.
    auto extreme = MakeExtremeMap(3);
    for (const TNodes* map : {small.get(), extreme.get()}) {
        MergeResult r = Merge(*map, *map, *map);
        EXPECT_TRUE(r.Clean());
        EXPECT_EQ(SerializeMap(*r.map, "m"), SerializeMap(*map, "m"));
        // The two-way merge of a map with itself only has to load cleanly.
        EXPECT_TRUE(LoadsWithoutRepairs(*MergeTwoWay(*map, *map).map));
    }
}

// Base root is 1; a side that keeps 1 leaves the move to the other, and two different moves
// conflict, ours chosen until takeTheirs names the 'root' key.
TEST(Merge, Root) {
    struct Case {
        const char* name;
        Word ours, theirs, expected;
        bool conflict;
    } cases[] = {
        {"ours moves it", 2, 1, 2, false},
        {"theirs moves it", 1, 3, 3, false},
        {"both alike", 4, 4, 4, false},
        {"both differ", 2, 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = SmallBase();
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        ours->Root = c.ours;
        theirs->Root = c.theirs;
        MergeResult r = Merge(*base, *ours, *theirs);
        EXPECT_EQ(r.map->Root, c.expected);
        ASSERT_EQ(r.conflicts.size(), c.conflict ? 1u : 0u);
        if (!c.conflict) continue;
        EXPECT_EQ(r.conflicts[0].kind, ConflictKind::Root);
        EXPECT_EQ(r.conflicts[0].oursRoot, 2);
        EXPECT_EQ(r.conflicts[0].theirsRoot, 3);
        EXPECT_EQ(Merge(*base, *ours, *theirs, {.takeTheirs = {"root"}}).map->Root, 3);
    }
}

// Theirs changes the template in slot 0; the merged template takes that note and keeps no sons.
TEST(Merge, TemplateIsMergedAndStaysUnlinked) {
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    theirs->Items[0].Note = "template note";
    BlankSlotsAboveCount(*theirs);
    MergeResult r = Merge(*base, *ours, *theirs);
    EXPECT_EQ(r.map->Items[0].Note, "template note");
    EXPECT_EQ(r.map->Items[0].Sons[0], 0);
    EXPECT_EQ(r.map->Items[r.map->Count + 1].Note, "template note");  // new nodes start from it
}

TEST(Merge, MapFullLeavesTheirsNewestNodesOutAndSaysSo) {
    // Node k gets sons 14(k-1)+2 to 14(k-1)+15, so nodes 2 to 15 hang under 1 and 16 to 29 under
    // 2; ours then adds two sons of 1000 and theirs three of 1001, more than the map takes.
    auto base = MakeMap(1020);
    for (Word s = 2; s <= 1020; ++s) Link(*base, Word((s - 2) / 14 + 1), s);
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    testing::RecordingNotifier quiet;
    for (int k = 0; k < 2; ++k) ours->Items[CreateLinkedNode(*ours, 1000, false, quiet)].Name = "o";
    for (int k = 0; k < 3; ++k)
        theirs->Items[CreateLinkedNode(*theirs, 1001, false, quiet)].Name = "t" + std::to_string(k);
    MergeResult r = Merge(*base, *ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_EQ(r.map->Count, kMaxNodes);
    // Ours' two new nodes come right after the base, so theirs' first, t0, lands in slot 1023; the
    // first conflict names t2 as left out and offers no choice.
    EXPECT_EQ(r.map->Items[1023].Name, "t0");
    ASSERT_EQ(r.conflicts.size(), 2u);
    EXPECT_EQ(r.conflicts[0].kind, ConflictKind::MapFull);
    EXPECT_EQ(r.conflicts[0].theirs, "t2");
    EXPECT_FALSE(r.conflicts[0].choosable);
}

TEST(Merge, TwoWayKeepsEverythingOfBoth) {
    auto base = SmallBase();
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    Unlink(*ours, 1, 4);        // a two-way merge cannot tell a removal from an addition
    Link(*theirs, 3, 5);
    theirs->Items[2].Note = "theirs' note";
    testing::RecordingNotifier quiet;
    theirs->Items[CreateLinkedNode(*theirs, 5, false, quiet)].Name = "new";
    MergeResult r = MergeTwoWay(*ours, *theirs);
    ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
    // Base five plus theirs' new node; N4, unlinked by ours, stays linked because theirs still has
    // the link.
    EXPECT_EQ(r.map->Count, 6);
    EXPECT_EQ(Names(*r.map, r.map->Items[1].Sons), (Strings{"N2", "N3", "N4"}));
    EXPECT_EQ(Names(*r.map, r.map->Items[3].Sons), (Strings{"N5"}));
    ASSERT_EQ(r.conflicts.size(), 1u);  // the note differs and no one knows which is newer
    EXPECT_EQ(r.conflicts[0].field, NodeField::Note);
    EXPECT_EQ(r.conflicts[0].theirs, "theirs' note");
    // The differing note keeps ours' empty value and is reported.
    EXPECT_EQ(r.map->Items[2].Note, "");
}

TEST(Merge, RefusesAMapOverTheLimit) {
    auto base = SmallBase();
    auto bad = CopyOf(*base);
    // A Count past the node limit makes Merge throw rather than merge.
    bad->Count = 2000;
    EXPECT_THROW(Merge(*base, *bad, *base), std::invalid_argument);
}

}  // namespace
}  // namespace zelvane

namespace zelvane {
namespace {

TEST(Merge, FromAMapWithoutNodes) {
    const auto empty = MakeEmptyMap();
    const auto small = SmallBase();
    // An empty base with an untouched ours takes theirs whole.
    MergeResult r = Merge(*empty, *empty, *small);
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(SerializeMap(*r.map, "m"), SerializeMap(*small, "m"));
    r = Merge(*empty, *small, *small);  // the same map made twice: two sets of nodes
    EXPECT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_EQ(r.map->Count, 10);
    // Ours removed every base node and theirs changed none, so none stay.
    r = Merge(*small, *empty, *small);
    EXPECT_TRUE(LoadsWithoutRepairs(*r.map));
    EXPECT_EQ(r.map->Count, 0);
}

}  // namespace
}  // namespace zelvane
