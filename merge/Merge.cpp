/*
 * Merges three versions of a map, or two without a base, into one. Every node of every version is
 * gathered into an item holding its slot in each version, and all decisions work on item ids until
 * Number gives the kept items their merged slots. Run fixes the order: items, links per version
 * (which need itemOf_), which nodes stay, fields, links, list orders and limits, the root,
 * numbering and writing. Conflicts wait with item ids and get slots only in Materialize; a
 * conflict key in options_.takeTheirs switches its default from ours to theirs.
 */
#include "merge/Merge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "merge/ListOrder.h"
#include "merge/NodeMatch.h"

namespace zelvane {
namespace {

enum Version { kBase, kOurs, kTheirs };

// at[v] is 0 where the node is absent, except for the template, item 0, which stands at slot 0 of
// every map; slot is set by Number.
struct Item {
    std::array<Word, 3> at{};  // slot in base, ours, theirs (0: not there)
    bool keep = true;
    TNode node;  // merged fields; lists from the version the node is taken from
    Word slot = 0;
};

// The weights of one link: in the father's Sons and in the son's Fathers.
struct Weights {
    Word son = 0, father = 0;
};
using LinkKey = std::uint64_t;
// The father's item id fills the high 32 bits and the son's the low, so sorted keys group links by
// father; Key(3, 7) is 3 << 32 | 7.
LinkKey Key(int father, int son) { return LinkKey(std::uint32_t(father)) << 32 | std::uint32_t(son); }
int FatherOf(LinkKey k) { return int(k >> 32); }
int SonOf(LinkKey k) { return int(k & 0xFFFFFFFFu); }
// Links with their weights, sorted by key once filled: a few thousand
// entries are looked up faster in one block than in a hash table of nodes.
class LinkSet {
public:
    using Entry = std::pair<LinkKey, Weights>;
    // Find, Has and Erase binary search, so entries must be in key order: call Seal after adding,
    // or add in rising key order, as MergeLinks does.
    void Add(LinkKey key, Weights w) { entries_.push_back({key, w}); }
    // Sorts; of entries with one key the first added stays.
    void Seal() {
        // stable_sort keeps entries with equal keys in the order they were added, which is how
        // unique then keeps the first added.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
        entries_.erase(std::unique(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                       entries_.end());
    }
    const Weights* Find(LinkKey key) const {
        auto it = Position(key);
        return it != entries_.end() && it->first == key ? &it->second : nullptr;
    }
    bool Has(LinkKey key) const { return Find(key) != nullptr; }
    void Erase(LinkKey key) {
        auto it = Position(key);
        if (it != entries_.end() && it->first == key) entries_.erase(it);
    }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry>::const_iterator Position(LinkKey key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, LinkKey k) { return e.first < k; });
    }
    std::vector<Entry> entries_;
};

// A conflict whose nodes are still items, numbered when the map is laid out.
struct PendingConflict {
    Conflict conflict;
    // Item ids, -1 where there is none; Materialize turns them into slots, and -1 or a dropped
    // item becomes 0.
    int a = -1, b = -1;  // Field: a. LinkLimit: father a, son b. Root: ours a, theirs b.
};

bool ValidNode(const TNodes& map, int slot) { return slot >= 1 && slot <= map.Count; }

class Merger {
public:
    // options_ is held by reference, so the options must outlive the Merger; Merge and MergeTwoWay
    // run it at once.
    Merger(const TNodes* base, const TNodes& ours, const TNodes& theirs, const MergeOptions& options)
        : options_(options) {
        v_ = {base, &ours, &theirs};
        for (const TNodes* map : v_)
            if (map && map->Count > kMaxNodes)
                throw std::invalid_argument("a map holds more than 1023 nodes");
    }

    MergeResult Run() {
        BuildItems();
        for (int v = 0; v < 3; ++v)
            if (v_[v]) ReadLinks(v);
        DecideNodes();
        LimitNodeCount();
        MergeFields();
        MergeLinks();
        BuildLists();
        LimitLists();
        const int root = MergeRoot();
        // Number needs every keep flag settled, so nothing after it may drop an item.
        Number();
        Materialize(root);
        return std::move(result_);
    }

private:
    bool ThreeWay() const { return v_[kBase] != nullptr; }
    const TNode* NodeIn(int v, const Item& item) const {
        // The template item is found at slot 0 although all its at[] entries are 0.
        return v_[v] && (item.at[v] || &item == &items_[0]) ? &v_[v]->Items[item.at[v]] : nullptr;
    }
    bool Present(int v, const Item& item) const { return NodeIn(v, item) != nullptr; }

    static std::string ItemKey(const Item& item) {
        // Names a node by its slots in base, ours and theirs, such as "4/4/0" for a node theirs
        // lacks; conflict keys and options_.takeTheirs are built from it.
        return std::to_string(item.at[0]) + "/" + std::to_string(item.at[1]) + "/" +
               std::to_string(item.at[2]);
    }
    bool TakesTheirs(const std::string& key) const { return options_.takeTheirs.count(key) > 0; }

    int AddItem(int v, Word slot) {
        Item item;
        item.at[v] = slot;
        items_.push_back(std::move(item));
        return int(items_.size()) - 1;
    }

    void BuildItems() {
        items_.emplace_back();  // the template
        // Slots map to -1 until an item claims them; an absent version gets a one-entry table.
        for (int v = 0; v < 3; ++v) itemOf_[v].assign(v_[v] ? v_[v]->Count + 1 : 1, -1);
        for (int v = 0; v < 3; ++v)
            if (v_[v]) itemOf_[v][0] = 0;
        // Ours and theirs are matched to base, or theirs to ours without it.
        const int reference = ThreeWay() ? kBase : kOurs;
        // Each reference node starts its own item; nodes of the other versions join it through
        // MatchNodes or get new items.
        for (Word s = 1; s <= v_[reference]->Count; ++s) itemOf_[reference][s] = AddItem(reference, s);
        for (int v = reference + 1; v < 3; ++v) {
            const std::vector<Word> match =
                MatchNodes(*v_[reference], *v_[v], {.trustNumbers = ThreeWay()});
            for (Word s = 1; s <= v_[v]->Count; ++s) {
                // match[s] is the reference slot matched to s, 0 for none.
                int item = match[s] ? itemOf_[reference][match[s]] : AddItem(v, s);
                items_[item].at[v] = s;
                itemOf_[v][s] = item;
            }
        }
        // Runs before ReadLinks, so theirs' links are keyed by the joined items.
        if (ThreeWay()) JoinTwins();
    }

    // Nodes new on both sides are different nodes, unless they are alike in
    // every field and have the same fathers: then one node arrived twice (both
    // sides took it from a version newer than the base, as when the common
    // version is no longer kept and an older one stands in for it).
    void JoinTwins() {
        // Candidates are ours nodes in neither base nor theirs, grouped by name so only same-named
        // nodes are compared.
        std::unordered_map<std::string_view, std::vector<int>> oursNew;
        for (Word s = 1; s <= v_[kOurs]->Count; ++s) {
            const int id = itemOf_[kOurs][s];
            if (!items_[id].at[kBase] && !items_[id].at[kTheirs])
                oursNew[v_[kOurs]->Items[s].Name].push_back(id);
        }
        if (oursNew.empty()) return;
        // A twin's fathers may be twins themselves: again until nothing joins.
        for (bool joined = true; joined;) {
            joined = false;
            for (Word s = 1; s <= v_[kTheirs]->Count; ++s) {
                const int t = itemOf_[kTheirs][s];
                if (items_[t].at[kBase] || items_[t].at[kOurs]) continue;
                auto it = oursNew.find(v_[kTheirs]->Items[s].Name);
                if (it == oursNew.end()) continue;
                for (int& o : it->second) {
                    // o is set to -1 once used and break stops at the first twin, so each node on
                    // either side joins at most once.
                    if (o < 0 || !Twins(o, t)) continue;
                    items_[o].at[kTheirs] = s;
                    itemOf_[kTheirs][s] = o;
                    // The emptied theirs item stays in items_ so other ids keep their place, and
                    // it is no longer kept.
                    items_[t] = Item{};
                    items_[t].keep = false;
                    o = -1;
                    joined = true;
                    break;
                }
            }
        }
    }

    bool Twins(int o, int t) const {
        if (!SameContent(*NodeIn(kOurs, items_[o]), *NodeIn(kTheirs, items_[t]))) return false;
        std::vector<int> fo = ListIn(kOurs, items_[o], false), ft = ListIn(kTheirs, items_[t], false);
        std::sort(fo.begin(), fo.end());
        std::sort(ft.begin(), ft.end());
        if (fo != ft) return false;
        // Matching fathers suffice only when there is at least one; two fatherless nodes need the
        // same non-empty sons, so unlinked look-alikes never join.
        if (!fo.empty()) return true;
        // Linked to no father: the sons must say it.
        std::vector<int> so = ListIn(kOurs, items_[o], true), st = ListIn(kTheirs, items_[t], true);
        std::sort(so.begin(), so.end());
        std::sort(st.begin(), st.end());
        return !so.empty() && so == st;
    }

    // Links from the Sons lists (the Fathers lists say the same in a sound map).
    void ReadLinks(int v) {
        const TNodes& map = *v_[v];
        for (Word f = 1; f <= map.Count; ++f) {
            const TNode& n = map.Items[f];
            for (Word k = 1; k <= n.Sons[0] && k <= kMaxListEntries; ++k) {
                const Word s = n.Sons[k];
                if (!ValidNode(map, s)) continue;
                const TNode& son = map.Items[s];
                // The father weight defaults to the son weight and is replaced by the son's
                // FatherWeights entry for f; with several such entries the last wins.
                Weights w{n.SonWeights[k], n.SonWeights[k]};
                for (Word j = 1; j <= son.Fathers[0] && j <= kMaxListEntries; ++j)
                    if (son.Fathers[j] == f) w.father = son.FatherWeights[j];
                // A link listed twice makes duplicate keys, and Seal keeps the first.
                links_[v].Add(Key(itemOf_[v][f], itemOf_[v][s]), w);
            }
        }
        links_[v].Seal();
    }

    // The entries of an item's list in version v, as items.
    std::vector<int> ListIn(int v, const Item& item, bool sons) const {
        std::vector<int> list;
        const TNode* n = NodeIn(v, item);
        // The template has no lists, and an item absent from v gives an empty list.
        if (!n || &item == &items_[0]) return list;
        const ListWords& words = sons ? n->Sons : n->Fathers;
        for (Word k = 1; k <= words[0] && k <= kMaxListEntries; ++k)
            if (ValidNode(*v_[v], words[k])) list.push_back(itemOf_[v][words[k]]);
        return list;
    }

    // An item's fathers and sons as (isSon, item) pairs, sorted so two versions compare regardless
    // of list order.
    std::vector<std::pair<bool, int>> LinksOf(int v, const Item& item) const {
        std::vector<std::pair<bool, int>> links;
        for (bool sons : {false, true})
            for (int other : ListIn(v, item, sons)) links.emplace_back(sons, other);
        std::sort(links.begin(), links.end());
        return links;
    }

    // Only called for items present in base and in v, as DecideNodes ensures, since both nodes are
    // dereferenced; becoming v's root while base had another root counts as a change.
    bool ChangedOn(int v, int id) const {
        const Item& item = items_[id];
        if (!SameContent(*NodeIn(kBase, item), *NodeIn(v, item))) return true;
        const TNodes& map = *v_[v];
        const TNodes& base = *v_[kBase];
        if (map.Root == item.at[v] && base.Root != item.at[kBase]) return true;
        return LinksOf(v, item) != LinksOf(kBase, item);
    }

    void DecideNodes() {
        if (!ThreeWay()) return;
        for (int id = 1; id < int(items_.size()); ++id) {
            Item& item = items_[id];
            const bool inOurs = item.at[kOurs] != 0, inTheirs = item.at[kTheirs] != 0;
            // New items and items both sides still have are not decided here.
            if (!item.at[kBase] || (inOurs && inTheirs)) continue;
            if (!inOurs && !inTheirs) {
                item.keep = false;  // both removed it
                continue;
            }
            const int present = inOurs ? kOurs : kTheirs;
            const Side removedBy = inOurs ? Side::Theirs : Side::Ours;
            // A node one side removed stays when the other side changed it, and is reported in
            // kept; otherwise the removal wins.
            if (ChangedOn(present, id)) {
                kept_.push_back({id, removedBy});
            } else {
                item.keep = false;
                result_.removed.push_back({{item.at[0], item.at[1], item.at[2]},
                                           removedBy,
                                           NodeIn(present, item)->Name});
                // theirsChanges counts what theirs brings into ours' version; here theirs removed
                // a node ours still has.
                if (present == kOurs) ++result_.theirsChanges;
            }
        }
    }

    // Over 1023 nodes: what only theirs has is left out, newest numbers first.
    void LimitNodeCount() {
        int count = 0;
        for (std::size_t id = 1; id < items_.size(); ++id) count += items_[id].keep;
        if (count <= kMaxNodes) return;
        // Ours alone holds at most kMaxNodes nodes, so dropping only items ours lacks always
        // brings the count within the limit.
        std::vector<int> candidates;
        for (int id = 1; id < int(items_.size()); ++id)
            if (items_[id].keep && !items_[id].at[kOurs]) candidates.push_back(id);
        // Nodes new in theirs go before base nodes theirs kept, each from the highest number.
        std::sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            const bool newA = !items_[a].at[kBase], newB = !items_[b].at[kBase];
            if (newA != newB) return newA;
            return items_[a].at[kTheirs] > items_[b].at[kTheirs];
        });
        for (int id : candidates) {
            if (count <= kMaxNodes) break;
            Item& item = items_[id];
            item.keep = false;
            --count;
            PendingConflict p;
            p.conflict.kind = ConflictKind::MapFull;
            // The node is named by its theirs slot, since a dropped item gets no merged slot.
            p.conflict.node = item.at[kTheirs];
            p.conflict.theirs = v_[kTheirs]->Items[item.at[kTheirs]].Name;
            p.conflict.choosable = false;
            p.conflict.key = "full:" + ItemKey(item);
            pending_.push_back(std::move(p));
        }
        // A dropped item can no longer be reported as kept.
        std::erase_if(kept_, [&](const std::pair<int, Side>& k) { return !items_[k.first].keep; });
    }

    void MergeFields() {
        // Starts at 0, so the template's fields are merged too.
        for (int id = 0; id < int(items_.size()); ++id) {
            Item& item = items_[id];
            if (!item.keep) continue;
            const TNode* b = ThreeWay() ? NodeIn(kBase, item) : nullptr;
            const TNode* o = NodeIn(kOurs, item);
            const TNode* t = NodeIn(kTheirs, item);
            if (!o || !t) {
                // With one side missing, the node is taken whole from the other, lists included.
                item.node = o ? *o : t ? *t : *b;
                if (!o) ++result_.theirsChanges;
                continue;
            }
            item.node = *o;
            for (NodeField f : kNodeFields) {
                if (SameField(*o, *t, f)) continue;
                // A field only theirs changed from base is copied from theirs; one only ours
                // changed is already in item.node.
                if (b && SameField(*b, *o, f)) {
                    CopyField(item.node, *t, f);
                    ++result_.theirsChanges;
                } else if (b && SameField(*b, *t, f)) {
                    // ours changed it: already there
                } else if (f == NodeField::Time) {
                    // The time of the last change: the later one, never asked about.
                    if (t->Time > o->Time) item.node.Time = t->Time;
                } else {
                    // Both sides changed it differently, or there is no base: a Field conflict,
                    // ours by default unless its key is in takeTheirs. In a two-way merge every
                    // differing field but Time ends here.
                    PendingConflict p;
                    Conflict& c = p.conflict;
                    c.kind = ConflictKind::Field;
                    c.field = f;
                    c.base = b ? FieldValue(*b, f) : std::string();
                    c.ours = FieldValue(*o, f);
                    c.theirs = FieldValue(*t, f);
                    c.key = "field:" + ItemKey(item) + ":" + FieldId(f);
                    if (TakesTheirs(c.key)) {
                        c.chosen = Side::Theirs;
                        CopyField(item.node, *t, f);
                        ++result_.theirsChanges;
                    }
                    p.a = id;
                    pending_.push_back(std::move(p));
                }
            }
        }
    }

    void MergeLinks() {
        std::vector<LinkKey> keys;
        // Keys of every link in ours or theirs, sorted and unique; this order lets merged_ be
        // filled without Seal.
        for (int v : {kOurs, kTheirs})
            for (const auto& [key, w] : links_[v]) keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (LinkKey key : keys) {
            const int f = FatherOf(key), s = SonOf(key);
            if (!items_[f].keep || !items_[s].keep) continue;
            const Weights* wb = links_[kBase].Find(key);
            const Weights* wo = links_[kOurs].Find(key);
            const Weights* wt = links_[kTheirs].Find(key);
            // Three-way: a link both sides have stays, one base lacked stays if either side added
            // it, and one base had that a side lacks was removed by that side; base and ours with
            // it and theirs without drops it. Two-way keeps the union.
            const bool keep = ThreeWay() ? (wo && wt) || (!wb && (wo || wt)) : wo || wt;
            if (!keep) continue;
            // Weights come from ours unless ours lacks the link; when all three have it, theirs'
            // weight wins wherever ours kept base's.
            Weights w = wo ? *wo : *wt;
            if (wo && wt && wb) {
                if (wo->son != wt->son && wo->son == wb->son) w.son = wt->son;
                if (wo->father != wt->father && wo->father == wb->father) w.father = wt->father;
            }
            merged_.Add(key, w);
            if (!wo) ++result_.theirsChanges;
        }
        // Each ours link missing from the merge, removed by theirs or touching a dropped node,
        // counts as a theirs change.
        for (const auto& [key, w] : links_[kOurs])
            if (!merged_.Has(key)) ++result_.theirsChanges;
    }

    void BuildLists() {
        sons_.assign(items_.size(), {});
        fathers_.assign(items_.size(), {});
        // Per item, the items that merged_ links it to as father or son.
        std::vector<std::vector<int>> mergedSons(items_.size()), mergedFathers(items_.size());
        for (const auto& [key, w] : merged_) {
            mergedSons[FatherOf(key)].push_back(SonOf(key));
            mergedFathers[SonOf(key)].push_back(FatherOf(key));
        }
        for (int id = 1; id < int(items_.size()); ++id) {
            if (!items_[id].keep) continue;
            for (bool sons : {false, true}) {
                std::vector<int>& all = sons ? mergedSons[id] : mergedFathers[id];
                std::sort(all.begin(), all.end());
                // all is sorted so kept is a binary search, and MergeOrder keeps only entries
                // merged_ has.
                const auto kept = [&](int other) {
                    return std::binary_search(all.begin(), all.end(), other);
                };
                // The base list only tells MergeOrder which side reordered; a two-way merge passes
                // none.
                std::vector<int> list =
                    MergeOrder(ThreeWay() ? ListIn(kBase, items_[id], sons) : std::vector<int>{},
                               ListIn(kOurs, items_[id], sons), ListIn(kTheirs, items_[id], sons),
                               kept);
                // A link one version had only on its other side (never in a sound map).
                for (int other : all)
                    if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
                (sons ? sons_ : fathers_)[id] = std::move(list);
            }
        }
    }

    // Links both sides have come first, then ours; a conflict decided for
    // theirs puts theirs' link before ours.
    int Priority(LinkKey key) const {
        // LimitLists drops the lowest number first: 1 for a link only theirs has, then ours only,
        // then both sides; 4 marks a theirs-only link whose conflict was decided for theirs.
        const bool inO = links_[kOurs].Has(key), inT = links_[kTheirs].Has(key);
        if (inO && inT) return 3;
        if (inO) return 2;
        return TakesTheirs(LinkConflictKey(key)) ? 4 : 1;
    }
    std::string LinkConflictKey(LinkKey key) const {
        return "link:" + ItemKey(items_[FatherOf(key)]) + ">" + ItemKey(items_[SonOf(key)]);
    }

    void LimitLists() {
        // A pass that drops any link is followed by another full pass.
        for (bool again = true; again;) {
            again = false;
            for (int id = 1; id < int(items_.size()); ++id) {
                for (bool sons : {false, true}) {
                    std::vector<int>& list = (sons ? sons_ : fathers_)[id];
                    while (list.size() > kMaxListEntries) {
                        // The scan runs from the end with a strict <, so among links of equal
                        // priority the last in the list goes.
                        std::size_t drop = list.size() - 1;
                        int lowest = 5;
                        for (std::size_t k = list.size(); k-- > 0;) {
                            const int p = Priority(sons ? Key(id, list[k]) : Key(list[k], id));
                            if (p < lowest) lowest = p, drop = k;
                        }
                        const int other = list[drop];
                        const LinkKey key = sons ? Key(id, other) : Key(other, id);
                        list.erase(list.begin() + drop);
                        // The link also leaves the other end's list and merged_, so WriteList
                        // finds a weight for every entry left.
                        std::vector<int>& back = (sons ? fathers_ : sons_)[other];
                        std::erase(back, id);
                        merged_.Erase(key);
                        PendingConflict p;
                        Conflict& c = p.conflict;
                        c.kind = ConflictKind::LinkLimit;
                        // The conflict names the side that had the link, ours when both did, and
                        // chooses the other; it is choosable only for a theirs-only link, which
                        // Priority ranks above every other once its key is in takeTheirs.
                        c.from = links_[kOurs].Has(key) ? Side::Ours : Side::Theirs;
                        c.chosen = c.from == Side::Ours ? Side::Theirs : Side::Ours;
                        c.choosable = c.from == Side::Theirs;
                        c.key = LinkConflictKey(key);
                        if (c.from == Side::Ours) ++result_.theirsChanges;
                        p.a = FatherOf(key);
                        p.b = SonOf(key);
                        pending_.push_back(std::move(p));
                        again = true;
                    }
                }
            }
        }
    }

    int RootItem(int v) const {
        // -1 when the version is absent or its root is no valid slot.
        if (!v_[v] || !ValidNode(*v_[v], v_[v]->Root)) return -1;
        return itemOf_[v][v_[v]->Root];
    }

    int MergeRoot() {
        const int rb = RootItem(kBase), ro = RootItem(kOurs), rt = RootItem(kTheirs);
        int root = ro;
        // With a base, a root only one side changed goes to that side; if both changed it
        // differently, or there is no base, it is a Root conflict, ours unless "root" is in
        // takeTheirs.
        if (ro != rt) {
            if (ThreeWay() && ro == rb) {
                root = rt;
            } else if (!ThreeWay() || rt != rb) {
                PendingConflict p;
                p.conflict.kind = ConflictKind::Root;
                p.conflict.key = "root";
                p.a = ro;
                p.b = rt;
                if (TakesTheirs("root")) {
                    p.conflict.chosen = Side::Theirs;
                    root = rt;
                }
                pending_.push_back(std::move(p));
            }
        }
        const auto usable = [&](int id) { return id > 0 && items_[id].keep; };
        // A root whose node was dropped, or -1, falls back to ours', then theirs', then none.
        if (!usable(root)) root = usable(ro) ? ro : usable(rt) ? rt : -1;
        if (root != ro && root >= 0) ++result_.theirsChanges;
        return root;
    }

    // Ours keeps its numbers; the rest follow; holes are packed as compaction does.
    void Number() {
        // Ours' nodes keep their slots; a slot whose ours node is not kept holds -1 until packed.
        std::vector<int> slot(v_[kOurs]->Count + 1, -1);
        slot[0] = 0;
        std::vector<int> others;
        for (int id = 1; id < int(items_.size()); ++id) {
            if (!items_[id].keep) continue;
            if (items_[id].at[kOurs])
                slot[items_[id].at[kOurs]] = id;
            else
                others.push_back(id);
        }
        // Nodes ours lacks follow in order of their theirs slot, then their base slot.
        std::sort(others.begin(), others.end(), [&](int a, int b) {
            return std::pair(items_[a].at[kTheirs], items_[a].at[kBase]) <
                   std::pair(items_[b].at[kTheirs], items_[b].at[kBase]);
        });
        slot.insert(slot.end(), others.begin(), others.end());
        int count = int(slot.size()) - 1;
        // Each hole is filled with the last used slot, and trailing holes are cut first. Example:
        // [0, A, -1, B, C, D] packs to [0, A, D, B, C].
        for (int i = 1; i <= count;) {
            if (slot[count] < 0) {
                --count;
            } else if (slot[i] < 0) {
                slot[i] = slot[count--];
                ++i;
            } else {
                ++i;
            }
        }
        slot.resize(count + 1);
        slots_ = std::move(slot);
        for (int i = 0; i <= count; ++i) items_[slots_[i]].slot = Word(i);
    }

    Word SlotOf(int id) const { return id >= 0 && items_[id].keep ? items_[id].slot : 0; }

    void WriteList(ListWords& entries, ListWords& weights, const std::vector<int>& list, int id,
                   bool sons) const {
        // Entry words past the list become 0, while weight words past it keep the version's
        // values.
        ListWords e{}, w = weights;
        e[0] = Word(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            const LinkKey key = sons ? Key(id, list[k]) : Key(list[k], id);
            // Every entry has its link in merged_, because BuildLists and LimitLists keep the
            // lists and merged_ in step.
            const Weights& lw = *merged_.Find(key);
            e[k + 1] = items_[list[k]].slot;
            w[k + 1] = sons ? lw.son : lw.father;
        }
        // Only the count and the first list.size() words of entries and weights are compared.
        bool same = entries[0] == e[0];
        for (std::size_t k = 1; same && k <= list.size(); ++k)
            same = entries[k] == e[k] && weights[k] == w[k];
        if (same) return;  // as the version had it, unused words included
        entries = e;
        weights = w;
    }

    void Materialize(int root) {
        auto map = MakeEmptyMap();
        const Word count = Word(slots_.size() - 1);
        map->Count = count;
        // An empty merged map keeps ours' root; otherwise the root item's slot, or 1 when there is
        // no usable root.
        map->Root = count == 0 ? v_[kOurs]->Root : SlotOf(root) ? SlotOf(root) : 1;
        result_.origin.resize(count + 1);
        for (Word i = 0; i <= count; ++i) {
            const int id = slots_[i];
            Item& item = items_[id];
            TNode& n = map->Items[i];
            n = std::move(item.node);
            // Slot 0 is the template, whose lists are not written.
            if (i > 0) {
                WriteList(n.Fathers, n.FatherWeights, fathers_[id], id, false);
                WriteList(n.Sons, n.SonWeights, sons_[id], id, true);
            }
            // origin gives each merged slot its slots in base, ours and theirs.
            result_.origin[i] = {item.at[kBase], item.at[kOurs], item.at[kTheirs]};
        }
        BlankSlotsAboveCount(*map);
        for (int v : {kOurs, kTheirs}) {
            std::vector<Word>& from = v == kOurs ? result_.fromOurs : result_.fromTheirs;
            // fromOurs and fromTheirs send each version slot to its merged slot, 0 for dropped
            // nodes; a joined theirs twin maps to its ours node's slot.
            from.assign(v_[v]->Count + 1, 0);
            for (Word s = 1; s <= v_[v]->Count; ++s) from[s] = SlotOf(itemOf_[v][s]);
        }
        for (auto [id, removedBy] : kept_) result_.kept.push_back({items_[id].slot, removedBy});
        for (PendingConflict& p : pending_) {
            Conflict& c = p.conflict;
            switch (c.kind) {
                // MapFull conflicts keep the theirs slot set in LimitNodeCount.
                case ConflictKind::Field: c.node = SlotOf(p.a); break;
                case ConflictKind::LinkLimit:
                    c.father = SlotOf(p.a);
                    c.son = SlotOf(p.b);
                    break;
                case ConflictKind::Root:
                    c.oursRoot = SlotOf(p.a);
                    c.theirsRoot = SlotOf(p.b);
                    break;
                case ConflictKind::MapFull: break;
            }
            result_.conflicts.push_back(std::move(c));
        }
        result_.map = std::move(map);
    }

    std::array<const TNodes*, 3> v_{};
    const MergeOptions& options_;
    std::vector<Item> items_;
    std::array<std::vector<int>, 3> itemOf_;  // slot of a version -> item
    // Per version, links keyed by item ids.
    std::array<LinkSet, 3> links_;
    LinkSet merged_;
    std::vector<std::vector<int>> sons_, fathers_;  // merged lists, as items
    std::vector<int> slots_;                        // merged slot -> item
    // Items kept though one side removed them, each with the side that removed it.
    std::vector<std::pair<int, Side>> kept_;
    std::vector<PendingConflict> pending_;
    MergeResult result_;
};

}  // namespace

MergeResult Merge(const TNodes& base, const TNodes& ours, const TNodes& theirs,
                  const MergeOptions& options) {
    // Each merge builds a fresh Merger, since Run moves its result out.
    return Merger(&base, ours, theirs, options).Run();
}

MergeResult MergeTwoWay(const TNodes& ours, const TNodes& theirs, const MergeOptions& options) {
    return Merger(nullptr, ours, theirs, options).Run();
}

}  // namespace zelvane
