// Random maps and random edit scripts made of the window's editing commands,
// with each node's identity followed through every command (compaction
// included), so a merge can be checked against what really happened.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/Compaction.h"
#include "store/LinkList.h"
#include "store/Links.h"
#include "view/LinkEdits.h"
#include "support/MapBuilder.h"

namespace zelvane::testing {

// Identity of the node in each slot; base nodes are their base slot.
using Identities = std::vector<int>;

inline Identities BaseIdentities() {
    Identities ids(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i) ids[i] = i;
    return ids;
}

// A map of `count` nodes: names, attachments and times of their own, a tree
// from the root, extra links, and (with `loose`) a few nodes linked to nothing.
inline std::unique_ptr<TNodes> RandomBase(int count, std::mt19937& rng, bool loose) {
    auto map = MakeEmptyMap();
    map->Count = Word(count);
    map->Root = 1;
    RecordingNotifier quiet;
    for (int i = 1; i <= count; ++i) {
        TNode& n = map->Items[i];
        n.Name = "node" + std::to_string(i);
        n.Attach = "/home/u/" + std::to_string(i) + ".txt";
        n.Note = rng() % 2 ? "note " + std::to_string(i) : "";
        n.Param = rng() % 4 == 0 ? "-v" : "";
        n.NameColor = rng() % 3 == 0 ? 0xFF : 0;
        n.Time = 45000 + i * 0.5;
        if (i > 1 && !(loose && rng() % 8 == 0))
            AddLink(*map, Word(rng() % 3 == 0 ? 1 : 1 + rng() % (i - 1)), Word(i), quiet);
    }
    for (int k = rng() % (count * 2); k > 0; --k) {
        Word a = Word(1 + rng() % count), b = Word(1 + rng() % count);
        if (a != b && FindInList(map->Items[b].Sons, a) == 0) AddLink(*map, a, b, quiet);
    }
    return map;
}

// One side's editing session.
class RandomEditor {
public:
    // New nodes get identities from `firstNewId`, changed nodes times from `firstTime`.
    RandomEditor(TNodes& map, Identities& ids, std::uint32_t seed, int firstNewId, double firstTime,
                 bool compaction = true)
        : map_(map), ids_(ids), rng_(seed), nextId_(firstNewId), now_(firstTime),
          compaction_(compaction) {}

    void Run(int commands) {
        for (int k = 0; k < commands; ++k) Step();
    }

    void Step() {
        if (map_.Count == 0) return;
        const int pick = int(rng_() % 100);
        if (pick < 30) EditAttributes();
        else if (pick < 40) NewNode(true);
        else if (pick < 45) NewNode(false);
        else if (pick < 60) UnlinkOne();
        else if (pick < 72) PasteLink();
        else if (pick < 87) BringToFront();
        else if (pick < 93) MoveOnePlace();
        else if (pick < 96) SetRoot();
        else if (compaction_) Compaction();
    }

private:
    Word AnyNode() { return Word(1 + rng_() % map_.Count); }

    // The attribute dialog: some fields, and the time of the change. A node
    // keeps its name or its attachment (of the ones it started with) so that
    // it can still be recognised after compaction moved it.
    void EditAttributes() {
        const Word n = AnyNode();
        TNode& node = map_.Items[n];
        const int id = ids_[n];
        const std::string variant = std::to_string(1 + rng_() % 2);
        bool& renamed = touched_[id].first;
        bool& moved = touched_[id].second;
        bool changed = false;
        if (rng_() % 2 && !moved) {
            node.Name = "name" + std::to_string(id) + "-" + variant;
            renamed = changed = true;
        } else if (rng_() % 3 == 0 && !renamed) {
            node.Attach = "/moved/" + std::to_string(id) + "-" + variant;
            moved = changed = true;
        }
        if (rng_() % 3 == 0) node.Param = "-p" + variant, changed = true;
        if (rng_() % 3 == 0) node.Note = "note" + variant, changed = true;
        if (rng_() % 4 == 0) node.NameColor = 0x100 * (1 + rng_() % 2), changed = true;
        if (rng_() % 6 == 0) node.IsUrl = !node.IsUrl, changed = true;
        if (changed) node.Time = Now();
    }

    // A new son or father through the dialog, or a file placed as a son
    // (which keeps the template's time). Not after a compaction: a new node
    // in the slot of a node compaction dropped, linked where that node was,
    // is that node edited as far as any file can tell.
    void NewNode(bool dialog) {
        if (compacted_) return;
        const Word target = AnyNode();
        RecordingNotifier quiet;
        const Word fresh = CreateLinkedNode(map_, target, dialog && rng_() % 3 == 0, quiet);
        if (!fresh) return;
        const int id = nextId_++;
        ids_[fresh] = id;
        TNode& node = map_.Items[fresh];
        node.Name = (dialog ? "new" : "file") + std::to_string(id);
        node.Attach = "/new/" + std::to_string(id);
        if (dialog) node.Time = Now();
    }

    void UnlinkOne() {
        const Word f = AnyNode();
        const ListWords& sons = map_.Items[f].Sons;
        if (sons[0] == 0) return;
        const Word s = sons[1 + rng_() % sons[0]];
        RemoveFromList(map_.Items[f].SonList(), FindInList(map_.Items[f].Sons, s));
        RemoveFromList(map_.Items[s].FatherList(), FindInList(map_.Items[s].Fathers, f));
    }

    void PasteLink() {
        const Word a = AnyNode(), b = AnyNode();
        RecordingNotifier quiet;
        if (a != b && FindInList(map_.Items[b].Sons, a) == 0) AddLink(map_, a, b, quiet);
    }

    // Relayout brings a followed link to the front of both its lists.
    void BringToFront() {
        const Word f = AnyNode();
        const ListWords& sons = map_.Items[f].Sons;
        if (sons[0] == 0) return;
        const Word k = Word(1 + rng_() % sons[0]);
        const Word s = sons[k];
        SwapInList(map_.Items[f].SonList(), k, 1);
        SwapInList(map_.Items[s].FatherList(), FindInList(map_.Items[s].Fathers, f), 1);
    }

    // "远离中间" / "靠近中间": one entry one place along its list.
    void MoveOnePlace() {
        const Word n = AnyNode();
        LinkList list = rng_() % 2 ? map_.Items[n].SonList() : map_.Items[n].FatherList();
        if (list.count() < 2) return;
        const Word k = Word(1 + rng_() % (list.count() - 1));
        SwapInList(list, k, Word(k + 1));
    }

    void SetRoot() { map_.Root = AnyNode(); }

    // Compaction, with the identities moved as it moves the nodes.
    void Compaction() {
        ReduceMarks marks{};
        MarkLinked(map_, map_.Root, marks);
        if (!marks[1]) MarkLinked(map_, 1, marks);  // node 1 stays, with what it links to
        Identities ids = ids_;
        Word count = map_.Count;
        for (Word i = 2; i <= count;) {
            if (!marks[count]) {
                --count;
            } else if (!marks[i]) {
                ids[i] = ids[count];
                --count, ++i;
            } else {
                ++i;
            }
        }
        if (Compact(map_).newCount != count) throw std::logic_error("compaction moved other nodes");
        ids_ = ids;
        compacted_ = true;
    }

    double Now() { return now_ += 1.0 / 86400; }

    TNodes& map_;
    Identities& ids_;
    std::mt19937 rng_;
    int nextId_;
    double now_;
    bool compaction_;
    bool compacted_ = false;
    std::map<int, std::pair<bool, bool>> touched_;  // identity -> renamed, attachment moved
};

}  // namespace zelvane::testing
