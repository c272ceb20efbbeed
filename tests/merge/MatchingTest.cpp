// Which node is which when one side renamed, rewrote, compacted: merges whose
// nodes only their numbers, their places or their links can tell apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "merge/Merge.h"
#include "store/Compaction.h"
#include "tests/merge/MergeSupport.h"
#include "view/LinkEdits.h"

namespace zelvane {
namespace {

using testing::CopyOf;
using testing::Link;
using testing::LoadsWithoutRepairs;
using testing::Named;
using testing::Unlink;
using Strings = std::vector<std::string>;

// Edit stamps this time on ours' changes; kNote uses a later one for theirs.
constexpr double kNow = 46400.25;  // the time the attribute dialog sets

// Nodes 1..n: a name each, an attachment where given ("" for a folder), a
// time of their own (0 where given as such), linked as listed, notes where given.
struct Shape {
    // Names and attachments of nodes 1..n, in order.
    std::vector<std::pair<std::string, std::string>> nodes;  // name, attachment
    std::vector<std::pair<Word, Word>> links;
    std::vector<Word> noTime = {};
    std::vector<std::pair<Word, std::string>> notes = {};
};

// Node i takes nodes[i - 1] and the time 46000 + i, or 0 when listed in noTime; links go in as
// listed, so a father's sons keep that order.
std::unique_ptr<TNodes> Build(const Shape& shape) {
    auto map = MakeEmptyMap();
    map->Count = Word(shape.nodes.size());
    map->Root = 1;
    for (Word i = 1; i <= map->Count; ++i) {
        TNode& n = map->Items[i];
        n.Name = shape.nodes[i - 1].first;
        n.Attach = shape.nodes[i - 1].second;
        n.Time = std::count(shape.noTime.begin(), shape.noTime.end(), i) ? 0 : 46000 + i;
    }
    for (auto [f, s] : shape.links) Link(*map, f, s);
    for (const auto& [n, note] : shape.notes) map->Items[n].Note = note;
    return map;
}

// The attribute dialog: the fields given, and the time of the change.
void Edit(TNodes& map, Word n, std::function<void(TNode&)> fields, double at = kNow) {
    // The fields first, then the time, as a dialog edit does: any edit moves the node's time.
    fields(map.Items[n]);
    map.Items[n].Time = at;
}

// CreateLinkedNode links the new node as father's last son and returns its number; its
// notifications go to a recorder that nothing reads.
Word AddSon(TNodes& map, Word father, const std::string& name, const std::string& attach, double time) {
    testing::RecordingNotifier quiet;
    const Word fresh = CreateLinkedNode(map, father, false, quiet);
    map.Items[fresh].Name = name;
    map.Items[fresh].Attach = attach;
    map.Items[fresh].Time = time;
    return fresh;
}

struct Case {
    const char* what;
    Shape base;
    std::function<void(TNodes&)> ours, theirs;
    // Compared sorted, so the numbers nodes end up with in the merge do not matter.
    Strings names;    // of every node of the merged map
    Strings removed;  // nodes said to be removed
    int conflicts;
    std::function<void(const TNodes&)> check = [](const TNodes&) {};
};

// Builds the base, applies each side's edits to a copy, merges, and checks that the result loads
// without repairs before comparing names, removed names and the conflict count.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto base = Build(c.base);
        auto ours = CopyOf(*base), theirs = CopyOf(*base);
        c.ours(*ours);
        c.theirs(*theirs);
        const MergeResult r = Merge(*base, *ours, *theirs);
        ASSERT_TRUE(LoadsWithoutRepairs(*r.map));
        Strings names, removed;
        for (Word i = 1; i <= r.map->Count; ++i) names.push_back(r.map->Items[i].Name);
        for (const RemovedNode& gone : r.removed) removed.push_back(gone.name);
        Strings expected = c.names, expectedRemoved = c.removed;
        for (Strings* list : {&names, &removed, &expected, &expectedRemoved}) std::sort(list->begin(), list->end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(removed, expectedRemoved);
        EXPECT_EQ(int(r.conflicts.size()), c.conflicts);
        c.check(*r.map);
    }
}

// kNow + 1 makes theirs' note later than any change ours made at kNow.
const auto kNote = [](TNodes& m, Word n) { Edit(m, n, [](TNode& x) { x.Note = "theirs' note"; }, kNow + 1); };
const auto kNothing = [](TNodes&) {};

// Named gives 0 when no node has the name, shown as "(none)".
std::string NoteOf(const TNodes& map, const std::string& name) {
    const Word n = Named(map, name);
    return n ? map.Items[n].Note : "(none)";
}

// One side took nodes out and compacted: the last nodes moved into the freed
// slots, so numbers no longer say everything.
TEST(Matching, AfterACompaction) {
    Check({
        {"a folder renamed on the side that compacted is that folder",
         {{{"root", ""}, {"docs", ""}, {"work", ""}, {"photos", ""}}, {{1, 2}, {1, 3}, {3, 4}}},
         [](TNodes& m) {
             Edit(m, 2, [](TNode& x) { x.Name = "papers"; });
             Unlink(m, 1, 3);
             // Unlinking work also drops its son photos, leaving root and docs.
             ASSERT_EQ(Compact(m).newCount, 2);
         },
         [](TNodes& m) { kNote(m, 2); },
         {"root", "papers"}, {"work", "photos"}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "papers"), "theirs' note"); }},

        {"twins (one file placed twice) both moved are told apart by their links",
         {{{"root", ""}, {"old", ""}, {"older", ""}, {"folder", ""}, {"x", "/x"}, {"x", "/x"}},
          {{1, 2}, {1, 3}, {1, 4}, {4, 5}, {1, 6}}, {5, 6}},
         [](TNodes& m) {
             Unlink(m, 1, 2);
             Unlink(m, 1, 3);
             // Both twins have no time, the same name and the same file: only their fathers tell
             // which one got theirs' note.
             ASSERT_EQ(Compact(m).newCount, 4);  // the twins now in slots 2 and 3
         },
         [](TNodes& m) { kNote(m, 6); },  // the twin under the root
         {"root", "folder", "x", "x"}, {"old", "older"}, 0,
         [](const TNodes& m) {
             // The twin under folder must not have taken the note given to the twin under the
             // root.
             const Word under = m.Items[Named(m, "folder")].Sons[1];
             EXPECT_EQ(m.Items[under].Note, "");
             Word beside = 0;
             for (Word k = 1; k <= m.Items[1].Sons[0]; ++k)
                 if (m.Items[m.Items[1].Sons[k]].Name == "x") beside = m.Items[1].Sons[k];
             ASSERT_NE(beside, 0);
             EXPECT_EQ(m.Items[beside].Note, "theirs' note");
         }},

        {"a twin moved is not the twin that stayed at its number, renamed",
         {{{"root", ""}, {"photos", ""}, {"a", ""}, {"d", ""}, {"x", ""}, {"photos", ""}},
          {{1, 2}, {2, 3}, {1, 4}, {1, 5}, {1, 6}, {5, 6}}, {2, 6}},
         [](TNodes& m) {
             Edit(m, 2, [](TNode& x) { x.Name = "pictures"; });
             Unlink(m, 5, 6);
             Unlink(m, 1, 4);
             // Node 4 is dropped and the second twin, node 6, moves into slot 4; pictures, renamed
             // at its old number, must not take its place.
             ASSERT_EQ(Compact(m).newCount, 5);  // the second twin in slot 4
         },
         [](TNodes& m) { kNote(m, 6); },
         {"root", "pictures", "a", "x", "photos"}, {"d"}, 0,
         [](const TNodes& m) {
             EXPECT_EQ(NoteOf(m, "photos"), "theirs' note");
             // Pictures keeps only its own son, a, not the son the twin under x had.
             EXPECT_EQ(testing::Names(m, m.Items[Named(m, "pictures")].Sons), Strings{"a"});
         }},

        {"a folder renamed, keeping its note, is not the new folder given its old name",
         {{{"root", ""}, {"y", ""}, {"x", ""}, {"Projects", ""}, {"z", ""}},
          {{3, 2}, {1, 3}, {3, 4}, {3, 5}}, {}, {{4, "mine"}}},
         [](TNodes& m) {
             Edit(m, 4, [](TNode& x) { x.Name = "Old projects"; });
             Link(m, 1, 4);
             AddSon(m, 1, "Projects", "", kNow + 2);
             Unlink(m, 3, 2);
             Unlink(m, 3, 5);
             // y and z drop; the new Projects takes slot 2, yet theirs' Param must reach the
             // renamed folder, not the folder now carrying its old name.
             ASSERT_EQ(Compact(m).newCount, 4);  // the new folder in slot 2
         },
         [](TNodes& m) { Edit(m, 4, [](TNode& x) { x.Param = "-x"; }, kNow + 1); },
         {"root", "Projects", "x", "Old projects"}, {"y", "z"}, 0,
         [](const TNodes& m) { EXPECT_EQ(m.Items[Named(m, "Old projects")].Param, "-x"); }},

        {"a node moved by compaction, found by its name though its file and place changed",
         {{{"root", ""}, {"d", ""}, {"f", ""}, {"g", ""}, {"site", "/s"}}, {{1, 2}, {1, 3}, {1, 4}, {3, 5}}},
         [](TNodes& m) {
             Edit(m, 5, [](TNode& x) { x.Attach = "/t"; });
             Unlink(m, 3, 5);
             Link(m, 4, 5);
             Unlink(m, 1, 2);
             // Site's file and father changed, d dropped and site moved into slot 2; its name
             // still finds it.
             ASSERT_EQ(Compact(m).newCount, 4);  // site in slot 2
         },
         [](TNodes& m) { kNote(m, 5); },
         {"root", "site", "f", "g"}, {"d"}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "site"), "theirs' note"); }},

        {"a file placed in the slot of one dropped, neither with a time, is another file",
         {{{"root", ""}, {"a", "/a"}, {"f", ""}}, {{1, 2}, {1, 3}}, {2}},
         [](TNodes& m) {
             AddSon(m, 3, "b", "/b", 0);
             Unlink(m, 1, 2);
             // b has no time and lands in a's slot; theirs changed a, so a stays beside b and
             // nothing is removed.
             ASSERT_EQ(Compact(m).newCount, 3);  // b in slot 2
         },
         [](TNodes& m) { kNote(m, 2); },
         {"root", "a", "f", "b"}, {}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "a"), "theirs' note"); }},

        {"a name many folders carry, given to a new folder elsewhere, is not the folder dropped",
         {{{"root", ""}, {"y", ""}, {"x", ""}, {"New Folder", ""}, {"New Folder", ""}},
          {{3, 2}, {1, 3}, {1, 4}, {3, 5}}},
         [](TNodes& m) {
             AddSon(m, 1, "New Folder", "", kNow);
             Unlink(m, 3, 2);
             Unlink(m, 3, 5);
             // Node 5 is kept because theirs changed it, and the new folder of the same name is a
             // third one, not node 5.
             ASSERT_EQ(Compact(m).newCount, 4);  // the new folder in slot 2
         },
         [](TNodes& m) { kNote(m, 5); },
         {"root", "x", "New Folder", "New Folder", "New Folder"}, {"y"}, 0},

        {"a folder renamed to the name of one dropped elsewhere is the renamed folder",
         {{{"root", ""}, {"docs", ""}, {"x", ""}, {"archive", ""}, {"keep", ""}},
          {{1, 2}, {1, 3}, {3, 4}, {1, 5}}},
         [](TNodes& m) {
             Edit(m, 2, [](TNode& x) { x.Name = "archive"; });
             Unlink(m, 3, 4);
             // Node 4 is dropped and keep moves into slot 4; docs, renamed to archive, still takes
             // theirs' note, and the dropped archive is reported removed.
             ASSERT_EQ(Compact(m).newCount, 4);  // keep in slot 4
         },
         [](TNodes& m) { kNote(m, 2); },
         {"root", "archive", "x", "keep"}, {"archive"}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "archive"), "theirs' note"); }},

        {"node 1 renamed to the name of a node dropped is node 1",
         {{{"home", ""}, {"a", ""}, {"photos", ""}, {"b", ""}}, {{1, 2}, {1, 4}}},
         [](TNodes& m) {
             Edit(m, 1, [](TNode& x) { x.Name = "photos"; });
             // Node 1 takes the name of the dropped node 3 and is still node 1.
             ASSERT_EQ(Compact(m).newCount, 3);  // photos linked to nothing: dropped, b moved
         },
         [](TNodes& m) { kNote(m, 1); },
         {"photos", "a", "b"}, {"photos"}, 0,
         [](const TNodes& m) { EXPECT_EQ(m.Items[1].Note, "theirs' note"); }},

        {"a file with no time beside a folder with none, both under one father, is not that folder",
         {{{"root", ""}, {"y", ""}, {"New Folder", ""}, {"x", ""}}, {{1, 2}, {1, 3}, {1, 4}}, {3}},
         [](TNodes& m) {
             AddSon(m, 1, "doc", "/doc", 0);
             Unlink(m, 1, 2);
             Unlink(m, 1, 3);
             // Neither doc nor the dropped New Folder has a time and both have root as father, yet
             // doc is a new node and New Folder stays, changed by theirs.
             ASSERT_EQ(Compact(m).newCount, 3);  // doc in slot 2, x in slot 3
         },
         [](TNodes& m) { kNote(m, 3); },
         {"root", "x", "doc", "New Folder"}, {"y"}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "New Folder"), "theirs' note"); }},
    });
}

// The dialog changed every field of a node at once (another name, another
// file, the time of the change): where it stands tells which node it is.
TEST(Matching, EveryFieldChangedInOneEdit) {
    const Shape shape{{{"root", ""}, {"docs", ""}, {"report v1", "/d/report-v1.odt"}, {"other", "/d/other"}},
                      {{1, 2}, {2, 3}, {1, 4}}};
    // Name, file and time of node 3 all change in one edit; only its father tells that it is the
    // same node.
    const auto rewrite = [](TNodes& m) {
        Edit(m, 3, [](TNode& x) {
            x.Name = "report v2";
            x.Attach = "/d/report-v2.odt";
        });
    };
    Check({
        {"same links: the node, changed", shape, rewrite, kNothing,
         {"root", "docs", "report v2", "other"}, {}, 0},
        {"same links, its note changed on the other side: both arrive", shape, rewrite,
         [](TNodes& m) { kNote(m, 3); },
         {"root", "docs", "report v2", "other"}, {}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "report v2"), "theirs' note"); }},
        {"same links, renamed on the other side too: a conflict, nothing doubled", shape, rewrite,
         [](TNodes& m) { Edit(m, 3, [](TNode& x) { x.Name = "report (old)"; }, kNow + 1); },
         {"root", "docs", "report v2", "other"}, {}, 1},
        {"same links, on a side that compacted", shape,
         [&](TNodes& m) {
             rewrite(m);
             Unlink(m, 1, 4);
             ASSERT_EQ(Compact(m).newCount, 3);
         },
         [](TNodes& m) { kNote(m, 3); },
         {"root", "docs", "report v2"}, {"other"}, 0,
         [](const TNodes& m) { EXPECT_EQ(NoteOf(m, "report v2"), "theirs' note"); }},
        {"moved elsewhere too: another node", shape,
         [&](TNodes& m) {
             rewrite(m);
             Unlink(m, 2, 3);
             // Changed fields and a new father: the old node reads as removed and the new one as
             // added.
             Link(m, 4, 3);
         },
         kNothing, {"root", "docs", "report v2", "other"}, {"report v1"}, 0},
        {"moved elsewhere too, the other side changed it: both kept", shape,
         [&](TNodes& m) {
             rewrite(m);
             Unlink(m, 2, 3);
             // Theirs changed the old node, so it is kept next to the new one.
             Link(m, 4, 3);
         },
         [](TNodes& m) { kNote(m, 3); },
         {"root", "docs", "report v2", "report v1", "other"}, {}, 0},
        {"a folder given a file, linked as it was: the folder, changed", shape,
         [](TNodes& m) { Edit(m, 2, [](TNode& x) { x.Name = "notes", x.Attach = "/d/notes.txt"; }); },
         kNothing, {"root", "notes", "report v1", "other"}, {}, 0},
        {"a folder with one link given a file: another node (a file placed where it was)",
         {{{"root", ""}, {"docs", ""}}, {{1, 2}}},
         [](TNodes& m) { Edit(m, 2, [](TNode& x) { x.Name = "notes", x.Attach = "/d/notes.txt"; }); },
         kNothing, {"root", "notes"}, {"docs"}, 0},
    });
}

}  // namespace
}  // namespace zelvane
