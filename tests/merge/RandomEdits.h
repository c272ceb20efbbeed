// Random maps and random edit scripts made of the window's editing commands,
// with each node's identity followed through every command (compaction
// included), so a merge can be checked against what really happened.
#pragma once

#include <bit>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "merge/NodeFields.h"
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

// Names folders are given: many nodes of a real map share one.
inline const char* const kFolderNames[] = {"docs", "work", "photos", "New Folder", "archive", "2024", "misc"};
inline std::string FolderName(std::mt19937& rng) {
    return kFolderNames[rng() % (sizeof kFolderNames / sizeof *kFolderNames)];
}

// A map of `count` nodes shaped as real ones are: folders that hold only a
// name (many alike, some with no time: made before times were kept), files
// placed from the file manager (the template's time, 0), web addresses, and
// twins alike in every field (one file placed in two folders). A tree from
// the root, extra links, and (with `loose`) a few nodes linked to nothing.
inline std::unique_ptr<TNodes> RandomBase(int count, std::mt19937& rng, bool loose) {
    auto map = MakeEmptyMap();
    map->Count = Word(count);
    map->Root = 1;
    RecordingNotifier quiet;
    for (int i = 1; i <= count; ++i) {
        TNode& n = map->Items[i];
        const std::string number = std::to_string(i);
        const int kind = int(rng() % 20);
        if (kind >= 18 && i > 1) {
            n = map->Items[1 + rng() % (i - 1)];
            n.Fathers = n.FatherWeights = n.Sons = n.SonWeights = ListWords{};
        } else if (kind >= 16) {
            n.Name = "site" + number;
            n.Attach = "https://example.org/" + number;
            n.IsUrl = true;
            n.Time = 45000 + i * 0.5;
        } else if (kind >= 9) {
            n.Name = "file" + number;
            n.Attach = "/home/u/" + number + ".txt";
            n.Param = rng() % 4 == 0 ? "-v" : "";
            n.Time = rng() % 2 ? 0 : 45000 + i * 0.5;
        } else {
            n.Name = FolderName(rng);
            n.Time = rng() % 3 == 0 ? 0 : 45000 + i * 0.5;
        }
        if (kind < 18 || i == 1) {
            n.Note = rng() % 4 == 0 ? "note " + number : "";
            n.NameColor = rng() % 3 == 0 ? 0xFF : 0;
        }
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
          compaction_(compaction), startIds_(ids) {
        for (Word s = 1; s <= map.Count; ++s) start_[ids[s]] = map.Items[s];
        for (Word a = 1; a <= map.Count; ++a)
            for (Word b = a + 1; b <= map.Count; ++b)
                if (SameContent(map.Items[a], map.Items[b])) twins_.insert({ids[a], ids[b]});
    }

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

    // Something of the node as it started is left: a text that is not
    // empty, or its time (no time is nothing). Away from its number only its
    // name, its file or its time tell it.
    static bool KeepsSomething(const TNode& was, const TNode& now, bool atItsNumber = true) {
        const auto same = [&](const std::string TNode::*field) {
            return !(was.*field).empty() && was.*field == now.*field;
        };
        const bool time = was.Time != 0 && std::bit_cast<std::uint64_t>(was.Time) ==
                                               std::bit_cast<std::uint64_t>(now.Time);
        return same(&TNode::Name) || same(&TNode::Attach) || time ||
               (atItsNumber && (same(&TNode::Note) || same(&TNode::Param)));
    }

    // The node's links to nodes of the base: (son side, identity).
    static std::set<std::pair<bool, int>> LinksToBase(const TNode& node, const Identities& ids,
                                                      const std::map<int, TNode>& known) {
        std::set<std::pair<bool, int>> links;
        for (bool sons : {false, true}) {
            const ListWords& list = sons ? node.Sons : node.Fathers;
            for (Word k = 1; k <= list[0]; ++k)
                if (known.count(ids[list[k]])) links.insert({sons, ids[list[k]]});
        }
        return links;
    }

    // Its place can still tell the node: at its number, linked to the nodes of the base it
    // was linked to, no more and no fewer, and one of them still known by
    // its content.
    bool KnownByPlace(Word n) const {
        const int id = ids_[n];
        if (startIds_[n] != id) return false;  // compaction moved it: its number says nothing
        const auto now = LinksToBase(map_.Items[n], ids_, start_);
        if (now != LinksToBase(start_.at(id), startIds_, start_)) return false;
        return std::any_of(now.begin(), now.end(), [&](auto l) { return !wiped_.count(l.second); });
    }

    // The attribute dialog: some fields, and the time of the change. A
    // folder renamed, or a node pointed at another file under another name,
    // keeps nothing of what it was. Otherwise a node keeps its name or its
    // file, and a folder stays a folder.
    void EditAttributes() {
        const Word n = AnyNode();
        const int id = ids_[n];
        TNode node = map_.Items[n];
        const std::string variant = std::to_string(1 + rng_() % 2);
        auto [renamed, moved] = touched_[id];
        bool changed = false;
        const int how = int(rng_() % 8);
        if (how == 0 && !node.Attach.empty()) {
            node.Name = "rewritten" + std::to_string(id) + "-" + variant;
            node.Attach = "/other/" + std::to_string(id) + "-" + variant;
            if (!node.Param.empty()) node.Param = "-q" + variant;
            if (!node.Note.empty()) node.Note = "another note " + variant;
            renamed = moved = changed = true;
        } else if (node.Attach.empty() && how < 5) {
            node.Name = rng_() % 2 ? FolderName(rng_) : "folder" + std::to_string(id) + "-" + variant;
            if (node.Name != map_.Items[n].Name) renamed = changed = true;
        } else if (rng_() % 2 && !moved) {
            node.Name = "name" + std::to_string(id) + "-" + variant;
            renamed = changed = true;
        } else if (rng_() % 3 == 0 && !renamed && !node.Attach.empty()) {
            node.Attach = "/moved/" + std::to_string(id) + "-" + variant;
            moved = changed = true;
        }
        if (rng_() % 3 == 0) node.Param = "-p" + variant, changed = true;
        if (rng_() % 4 == 0) node.Note = rng_() % 3 ? "note" + variant : "", changed = true;
        if (rng_() % 4 == 0) node.NameColor = 0x100 * (1 + rng_() % 2), changed = true;
        if (rng_() % 6 == 0) node.IsUrl = !node.IsUrl, changed = true;
        if (!changed) return;
        node.Time = Now();
        if (!StillTellable(n, node)) return;
        auto was = start_.find(id);
        if (was != start_.end() && !KeepsSomething(was->second, node)) wiped_.insert(id);
        touched_[id] = {renamed, moved};
        map_.Items[n] = std::move(node);
    }

    // Whether a file could still tell which node slot n is once it holds
    // `node`. Edits that no file could tell from another story are not made:
    // a node that compaction moved made like the one whose slot it took, or
    // left with nothing of itself (away from its number only its name, file
    // or time tell it); a node made like one compaction dropped; a node left
    // with nothing of itself but its number and a place that changed.
    bool StillTellable(Word n, const TNode& node) const {
        const int id = ids_[n];
        auto was = start_.find(id);
        if (startIds_[n] != id) {
            auto before = start_.find(startIds_[n]);
            if (before != start_.end() && KeepsSomething(before->second, node)) return false;
            if (was != start_.end() && !KeepsSomething(was->second, node, false)) return false;
        }
        if (LikeDropped(node, id, dropped_)) return false;
        if (was != start_.end() && !KeepsSomething(was->second, node))
            return wiped_.count(id) || KnownByPlace(n);  // its links are left alone after
        return true;
    }

    // A new son or father: a folder through the dialog (names alike on both
    // sides), or a file placed as a son (which keeps the template's time).
    // Not after a compaction: a new node in the slot of a node compaction
    // dropped, linked where that node was, is that node edited as far as any
    // file can tell.
    void NewNode(bool dialog) {
        if (compacted_) return;
        const Word target = AnyNode();
        RecordingNotifier quiet;
        const Word fresh = CreateLinkedNode(map_, target, dialog && rng_() % 3 == 0, quiet);
        if (!fresh) return;
        const int id = nextId_++;
        ids_[fresh] = id;
        TNode& node = map_.Items[fresh];
        if (dialog) {
            node.Name = rng_() % 2 ? FolderName(rng_) : "new" + std::to_string(id);
            node.Time = Now();
        } else {
            node.Name = "doc" + std::to_string(rng_() % 20);  // alike on both sides
            node.Attach = "/new/" + std::to_string(id);
        }
    }

    // Known only by its number and links (its links are left alone), or a
    // twin that compaction moved (only its links tell it).
    bool Fixed(Word n) const {
        const int id = ids_[n];
        return wiped_.count(id) > 0 || (twins_.count(id) > 0 && startIds_[n] != id);
    }

    void UnlinkOne() {
        const Word f = AnyNode();
        const ListWords& sons = map_.Items[f].Sons;
        if (sons[0] == 0) return;
        const Word s = sons[1 + rng_() % sons[0]];
        if (Fixed(f) || Fixed(s)) return;
        RemoveFromList(map_.Items[f].SonList(), FindInList(map_.Items[f].Sons, s));
        RemoveFromList(map_.Items[s].FatherList(), FindInList(map_.Items[s].Fathers, f));
    }

    void PasteLink() {
        const Word a = AnyNode(), b = AnyNode();
        RecordingNotifier quiet;
        if (Fixed(a) || Fixed(b)) return;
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

    // Compaction, with the identities moved as it moves the nodes. Not where
    // it would move a node known only by its number and links, or one into
    // a slot whose node it could be taken for.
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
                // A node moved into the slot of one dropped that shares
                // something or a neighbour with it is that node as far as a
                // file can tell.
                auto dropped = start_.find(startIds_[i]);
                auto was = start_.find(ids_[count]);
                const TNode& moving = map_.Items[count];
                if (Fixed(count) || (was != start_.end() && !KeepsSomething(was->second, moving, false)))
                    return;
                if (twins_.count(ids_[count]) &&
                    LinksToBase(moving, ids_, start_) != LinksToBase(was->second, startIds_, start_))
                    return;
                if (dropped != start_.end() &&
                    (KeepsSomething(dropped->second, moving) || SharesNeighbour(dropped->second, moving)))
                    return;
                ids[i] = ids[count];
                --count, ++i;
            } else {
                ++i;
            }
        }
        // A node of this session's that could be taken for a node of the
        // base that compaction drops is that node, moved and edited.
        std::set<int> dropped = dropped_;
        for (Word i = 1; i <= map_.Count; ++i)
            if (!marks[i] && start_.count(ids_[i])) dropped.insert(ids_[i]);
        for (Word i = 1; i <= map_.Count; ++i)
            if (marks[i] && LikeDropped(map_.Items[i], ids_[i], dropped)) return;
        if (Compact(map_).newCount != count) throw std::logic_error("compaction moved other nodes");
        ids_ = ids;
        dropped_ = std::move(dropped);
        compacted_ = true;
    }

    bool SharesNeighbour(const TNode& was, const TNode& now) const {
        const auto before = LinksToBase(was, startIds_, start_), after = LinksToBase(now, ids_, start_);
        return std::any_of(after.begin(), after.end(), [&](auto l) { return before.count(l) > 0; });
    }

    bool LikeDropped(const TNode& node, int id, const std::set<int>& dropped) const {
        auto own = start_.find(id);
        if (own != start_.end() && KeepsSomething(own->second, node)) return false;  // found by its own
        return std::any_of(dropped.begin(), dropped.end(),
                           [&](int gone) { return KeepsSomething(start_.at(gone), node); });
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
    std::map<int, TNode> start_;                    // identity -> the node as the session began
    Identities startIds_;
    std::set<int> wiped_;    // nodes of the base known only by their number and links
    std::set<int> dropped_;  // nodes of the base compaction dropped
    std::set<int> twins_;    // nodes of the base alike in every field to another
};

}  // namespace zelvane::testing
