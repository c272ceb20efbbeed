#include "merge/NodeMatch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "merge/NodeFields.h"

namespace zelvane {
namespace {

// A value shared by more nodes than this says nothing about which is which.
constexpr std::size_t kMaxCandidatesPerValue = 32;

std::uint64_t TimeBits(double t) { return std::bit_cast<std::uint64_t>(t); }

std::size_t ContentHash(const TNode& n) {
    std::hash<std::string_view> h;
    std::size_t x = h(n.Name);
    for (const std::string* s : {&n.Param, &n.Attach, &n.Note}) x = x * 1000003u ^ h(*s);
    x = x * 1000003u ^ std::hash<std::uint64_t>{}(TimeBits(n.Time));
    return x * 31u ^ std::size_t(std::uint32_t(n.NameColor)) ^ (n.IsUrl ? 0x9e3779b9u : 0u);
}

// How strongly the content says two nodes are one: texts that are the same
// and not empty, or the same time (the attribute dialog sets it on every change).
int ContentScore(const TNode& a, const TNode& b) {
    int score = 0;
    if (!a.Name.empty() && a.Name == b.Name) score += 4;
    if (!a.Attach.empty() && a.Attach == b.Attach) score += 3;
    if (TimeBits(a.Time) == TimeBits(b.Time)) score += a.Time != 0 ? 3 : 1;
    if (!a.Note.empty() && a.Note == b.Note) score += 2;
    if (!a.Param.empty() && a.Param == b.Param) score += 1;
    return score;
}

class Matcher {
    enum class Evidence {
        Any,             // something of its content, two links, or its place
        PlaceOfUnknown,  // its place, for a node whose content fits no other node
    };

public:
    Matcher(const TNodes& ref, const TNodes& ver, MatchOptions options)
        : ref_(ref), ver_(ver), options_(options), toRef_(ver.Count + 1, 0),
          fromRef_(ref.Count + 1, 0) {}

    std::vector<Word> Run() {
        GroupByContent();
        // Compaction neither drops nor moves node 1.
        if (options_.trustNumbers && ref_.Count >= 1 && ver_.Count >= 1) Pair(1, 1);
        // Alike in every field to one node: that node.
        const Word common = std::min(ref_.Count, ver_.Count);
        for (Word i = 1; i <= common; ++i)
            if (!toRef_[i] && !twin_[i] && SameContent(ref_.Items[i], ver_.Items[i])) Pair(i, i);
        MatchExactContent(false);
        if (ver_.Count < ref_.Count) renumbered_ = true;
        // Twins too, at their numbers, where nothing moved.
        if (!renumbered_ && options_.trustNumbers)
            for (Word i = 1; i <= common; ++i)
                if (twin_[i] && !toRef_[i] && !fromRef_[i] && SameContent(ref_.Items[i], ver_.Items[i]))
                    Pair(i, i);
        // Then by number and place, content, links, as long as something is
        // found. At its number a node is the same where something of it is
        // left (a text, its time, two of its links) or where it stands where
        // that node stood. After a compaction most nodes keep their numbers
        // too, but there only the place counts, and only for a node whose
        // content hints at no other.
        const Evidence evidence = renumbered_ ? Evidence::PlaceOfUnknown : Evidence::Any;
        IndexContent();
        MatchByPlace(evidence);
        IndexContent();
        MatchSimilarContent();
        Settle(evidence);
        // Twins nothing tells apart: by number, then in order.
        MatchTwins(true);
        MatchExactContent(true);
        Settle(evidence);
        return std::move(toRef_);
    }

private:
    // Place and links, until nothing more is found: a node found lets its
    // neighbours be found.
    void Settle(Evidence evidence) {
        for (int before = -1; before != pairs_;) {
            before = pairs_;
            MatchByPlace(evidence);
            if (options_.trustNumbers) MatchByLinks();
        }
    }

    void Pair(Word v, Word r) {
        toRef_[v] = r;
        fromRef_[r] = v;
        if (v != r) renumbered_ = true;
        ++pairs_;
    }

    // Per content hash the reference nodes, lowest first; and which of them
    // have a twin, a node alike in every field (one file placed in two folders).
    void GroupByContent() {
        for (Word r = 1; r <= ref_.Count; ++r) {
            groups_[ContentHash(ref_.Items[r])].nodes.push_back(r);
            ++nameCount_[ref_.Items[r].Name];
        }
        twin_.assign(ref_.Count + 1, false);
        for (const auto& [hash, g] : groups_) {
            if (g.nodes.size() < 2) continue;
            // A hash shared by different contents is rare: a few are enough to compare with.
            for (std::size_t k = 0; k < g.nodes.size(); ++k)
                for (std::size_t j = 0; j < g.nodes.size() && j < 4 && !twin_[g.nodes[k]]; ++j)
                    twin_[g.nodes[k]] =
                        j != k && SameContent(ref_.Items[g.nodes[k]], ref_.Items[g.nodes[j]]);
        }
    }

    bool IsTwinOf(Word r, Word v) const {
        return r >= 1 && r <= ref_.Count && twin_[r] && !fromRef_[r] &&
               SameContent(ref_.Items[r], ver_.Items[v]);
    }

    // Nodes alike in every field to one reference node. With `twinsToo`
    // also those alike to several, in order; `next` skips those taken, so
    // many nodes alike cost no more than one each.
    void MatchExactContent(bool twinsToo) {
        for (Word v = 1; v <= ver_.Count; ++v) {
            if (toRef_[v]) continue;
            auto it = groups_.find(ContentHash(ver_.Items[v]));
            if (it == groups_.end()) continue;
            Group& g = it->second;
            while (g.next < g.nodes.size() && fromRef_[g.nodes[g.next]]) ++g.next;
            for (std::size_t k = g.next; k < g.nodes.size() && k < g.next + 4; ++k) {
                const Word r = g.nodes[k];
                if (!fromRef_[r] && SameContent(ref_.Items[r], ver_.Items[v])) {
                    if (twinsToo || !twin_[r]) Pair(v, r);
                    break;
                }
            }
        }
    }

    // Twins are told apart by their links to nodes already found (compaction
    // may have moved one into the slot of the other), and `byNumber` then by
    // their numbers.
    void MatchTwins(bool byNumber) {
        std::vector<Candidate> candidates;
        std::unordered_map<Word, int> shared;
        for (Word v = 1; v <= ver_.Count; ++v) {
            if (toRef_[v]) continue;
            shared.clear();
            if (byNumber && IsTwinOf(v, v)) shared[v] = 0;
            ForEachBesideMatchedNeighbours(v, [&](Word r) {
                if (IsTwinOf(r, v)) ++shared[r];
            });
            // A twin whose number still holds a node like it, or one
            // standing where it stood, is that node.
            for (auto [r, count] : shared) {
                const bool held = r != v && r <= ver_.Count && !toRef_[r] &&
                                  (ContentScore(ref_.Items[r], ver_.Items[r]) > 1 || SamePlace(r));
                if (!held) candidates.push_back({count * 2 + (r == v ? 1 : 0), v, r});
            }
        }
        Assign(candidates);
    }

    // Calls visit(r) for every reference node that stands beside a matched
    // neighbour of version node v as v stands beside it: the sons of its
    // matched fathers' counterparts and the fathers of its matched sons'.
    template <class Visit>
    void ForEachBesideMatchedNeighbours(Word v, Visit visit) const {
        const TNode& n = ver_.Items[v];
        for (bool sons : {false, true}) {
            const ListWords& list = sons ? n.Sons : n.Fathers;
            for (Word k = 1; k <= list[0] && k < kListWords; ++k) {
                const Word other = list[k];
                if (other == 0 || other > ver_.Count || !toRef_[other]) continue;
                const TNode& refOther = ref_.Items[toRef_[other]];
                const ListWords& back = sons ? refOther.Fathers : refOther.Sons;
                for (Word j = 1; j <= back[0] && j < kListWords; ++j) visit(back[j]);
            }
        }
    }

    // The same name, one many nodes carry ("New Folder"): it says less than one of their own.
    bool CommonName(const TNode& r, const TNode& v) const {
        return !v.Name.empty() && v.Name == r.Name && nameCount_.at(r.Name) > 1;
    }

    // Links of version node v whose other end is matched, and that ref node r has too.
    int SharedLinks(Word v, Word r) const {
        int shared = 0;
        const TNode& vn = ver_.Items[v];
        const TNode& rn = ref_.Items[r];
        for (bool sons : {false, true}) {
            const ListWords& vl = sons ? vn.Sons : vn.Fathers;
            const ListWords& rl = sons ? rn.Sons : rn.Fathers;
            for (Word k = 1; k <= vl[0] && k < kListWords; ++k) {
                const Word other = vl[k];
                if (other == 0 || other > ver_.Count || !toRef_[other]) continue;
                for (Word j = 1; j <= rl[0] && j < kListWords; ++j)
                    if (rl[j] == toRef_[other]) ++shared;
            }
        }
        return shared;
    }

    // As long as something is found: twins by their links, and nodes by
    // their number.
    void MatchByPlace(Evidence evidence) {
        for (int before = -1; before != pairs_;) {
            before = pairs_;
            MatchTwins(false);
            if (options_.trustNumbers) MatchAtSameNumber(evidence);
        }
    }

    // Until nothing more is found: a node found by its place lets its
    // neighbours be found by theirs.
    void MatchAtSameNumber(Evidence evidence) {
        const Word common = std::min(ref_.Count, ver_.Count);
        for (bool found = true; found;) {
            found = false;
            for (Word i = 1; i <= common; ++i) {
                if (toRef_[i] || fromRef_[i]) continue;
                bool same = false;
                // No time on both says nothing, nor a parameter alone ("-v" is on many nodes).
                if (evidence == Evidence::Any)
                    same = ContentScore(ref_.Items[i], ver_.Items[i]) > 1 || SharedLinks(i, i) > 1 ||
                           SamePlace(i);
                else
                    same = SamePlace(i) && !HasLikeNode(i);
                if (same) {
                    Pair(i, i);
                    found = true;
                }
            }
        }
    }

    // A node whose every field changed (a folder renamed, a node pointed at
    // another file: the dialog also sets the time) is the node of its number
    // when it stands where that node stood: linked to the same found
    // neighbours, at least one, no more and no fewer. A folder stays a folder
    // and a file a file: a node that gained or lost its attachment, with
    // nothing else left, is another node (a file placed where a folder was
    // dropped).
    bool SamePlace(Word i) const {
        const TNode& vn = ver_.Items[i];
        const TNode& rn = ref_.Items[i];
        if (vn.Attach.empty() != rn.Attach.empty()) return false;
        int shared = 0;
        for (bool sons : {false, true}) {
            const ListWords& vl = sons ? vn.Sons : vn.Fathers;
            const ListWords& rl = sons ? rn.Sons : rn.Fathers;
            int inVersion = 0, inReference = 0;
            for (Word k = 1; k <= vl[0] && k < kListWords; ++k) {
                const Word other = vl[k];
                if (other == 0 || other > ver_.Count || !toRef_[other]) continue;
                if (!FindIn(rl, toRef_[other])) return false;
                ++inVersion;
            }
            for (Word k = 1; k <= rl[0] && k < kListWords; ++k) {
                const Word other = rl[k];
                if (other != 0 && other <= ref_.Count && fromRef_[other]) ++inReference;
            }
            if (inVersion != inReference) return false;
            shared += inVersion;
        }
        return shared > 0;
    }

    static Word FindIn(const ListWords& list, Word value) {
        for (Word k = 1; k <= list[0] && k < kListWords; ++k)
            if (list[k] == value) return k;
        return 0;
    }

    struct Candidate {
        int score;
        Word v, r;
    };

    // Greedy: the strongest pairs first, then those with the closest numbers.
    void Assign(std::vector<Candidate>& candidates) {
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            const int da = std::abs(int(a.v) - int(a.r)), db = std::abs(int(b.v) - int(b.r));
            return std::tie(b.score, da, a.v, a.r) < std::tie(a.score, db, b.v, b.r);
        });
        for (const Candidate& c : candidates)
            if (!toRef_[c.v] && !fromRef_[c.r]) Pair(c.v, c.r);
    }

    // The reference nodes not matched yet, by each text and by time.
    void IndexContent() {
        for (auto* index : {&byName_, &byAttach_, &byNote_}) index->clear();
        byTime_.clear();
        for (Word r = 1; r <= ref_.Count; ++r) {
            if (fromRef_[r]) continue;
            const TNode& n = ref_.Items[r];
            if (!n.Name.empty()) byName_[n.Name].push_back(r);
            if (!n.Attach.empty()) byAttach_[n.Attach].push_back(r);
            if (!n.Note.empty()) byNote_[n.Note].push_back(r);
            byTime_[TimeBits(n.Time)].push_back(r);
        }
    }

    // Calls `take(r, score)` for each free reference node whose content
    // says enough that it is version node v.
    template <typename Take>
    void ForEachLikeNode(Word v, std::vector<Word>& seen, int least, Take take) const {
        const TNode& n = ver_.Items[v];
        seen.clear();
        const auto consider = [&](const std::vector<Word>* group) {
            if (!group || group->size() > kMaxCandidatesPerValue) return;
            for (Word r : *group) {
                if (fromRef_[r] || std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
                seen.push_back(r);
                int score = ContentScore(ref_.Items[r], n) + (r == v ? 1 : 0);
                if (CommonName(ref_.Items[r], n)) score -= 2;
                // Standing where the free node of its own number stood, and
                // sharing no link nor file with a node elsewhere: a name given
                // again, not that node moved.
                const TNode& rn = ref_.Items[r];
                if (score >= least && r != v && (rn.Attach.empty() || rn.Attach != n.Attach) &&
                    v <= ref_.Count && !fromRef_[v] && v <= ver_.Count && SharedLinks(v, r) == 0 &&
                    SamePlace(v))
                    score -= 3;
                if (score >= least) take(r, score);
            }
        };
        const auto find = [](const auto& index, const auto& key) {
            auto it = index.find(key);
            return it == index.end() ? nullptr : &it->second;
        };
        if (!n.Name.empty()) consider(find(byName_, std::string_view(n.Name)));
        if (!n.Attach.empty()) consider(find(byAttach_, std::string_view(n.Attach)));
        if (!n.Note.empty()) consider(find(byNote_, std::string_view(n.Note)));
        consider(find(byTime_, TimeBits(n.Time)));
    }

    // Some free reference node, not only the one of its number, that the
    // content of version node v hints at (a note, a name many carry).
    bool HasLikeNode(Word v) const {
        std::vector<Word> seen;
        bool any = false;
        ForEachLikeNode(v, seen, 2, [&](Word, int) { any = true; });
        return any;
    }

    // A free reference node alike in every field to version node v, one of twins.
    bool IsTwin(Word v) const {
        auto it = groups_.find(ContentHash(ver_.Items[v]));
        if (it == groups_.end()) return false;
        const std::vector<Word>& nodes = it->second.nodes;
        for (std::size_t k = it->second.next; k < nodes.size() && k < it->second.next + 4; ++k)
            if (IsTwinOf(nodes[k], v)) return true;
        return false;
    }

    // Twins are left to their links.
    void MatchSimilarContent() {
        std::vector<Candidate> candidates;
        std::vector<Word> seen;
        for (Word v = 1; v <= ver_.Count; ++v)
            if (!toRef_[v] && !IsTwin(v))
                ForEachLikeNode(v, seen, 3, [&](Word r, int score) {
                    // Links the two share count as much as a note each: they
                    // tell twins edited apart, and a node from one that took
                    // its name.
                    candidates.push_back({score + 2 * SharedLinks(v, r), v, r});
                });
        Assign(candidates);
    }

    // Nodes whose every text changed: the unmatched neighbours of their
    // matched neighbours, where at least two links, or one link and some
    // content, agree.
    void MatchByLinks() {
        std::vector<Candidate> candidates;
        std::unordered_map<Word, int> shared;
        for (Word v = 1; v <= ver_.Count; ++v) {
            if (toRef_[v]) continue;
            shared.clear();
            const TNode& n = ver_.Items[v];
            ForEachBesideMatchedNeighbours(v, [&](Word r) {
                if (r >= 1 && r <= ref_.Count && !fromRef_[r]) ++shared[r];
            });
            // Links first; then content, where a name many nodes carry counts
            // least, and its number where it stands where the node of that
            // number stood: more than such a name, less than a note of its own.
            for (auto [r, count] : shared) {
                const TNode& rn = ref_.Items[r];
                // No time on both, or a parameter alike, says nothing.
                int like = ContentScore(rn, n) - (CommonName(rn, n) ? 3 : 0);
                if (like > 0 && rn.Time == 0 && TimeBits(rn.Time) == TimeBits(n.Time)) --like;
                if (like > 0 && !rn.Param.empty() && rn.Param == n.Param) --like;
                const int number = r == v && SamePlace(v) ? 3 : 0;
                if (count >= 2 || like > 0 || number > 0)
                    candidates.push_back({count * 8 + std::max(like, 0) * 2 + number, v, r});
            }
        }
        Assign(candidates);
    }

    const TNodes& ref_;
    const TNodes& ver_;
    MatchOptions options_;
    std::vector<Word> toRef_;
    std::vector<Word> fromRef_;
    bool renumbered_ = false;
    int pairs_ = 0;
    struct Group {
        std::vector<Word> nodes;
        std::size_t next = 0;
    };
    std::unordered_map<std::size_t, Group> groups_;
    std::vector<bool> twin_;
    std::unordered_map<std::string_view, int> nameCount_;
    std::unordered_map<std::string_view, std::vector<Word>> byName_, byAttach_, byNote_;
    std::unordered_map<std::uint64_t, std::vector<Word>> byTime_;
};

}  // namespace

std::vector<Word> MatchNodes(const TNodes& reference, const TNodes& version, MatchOptions options) {
    if (reference.Count > kMaxNodes || version.Count > kMaxNodes) return std::vector<Word>(version.Count + 1, 0);
    return Matcher(reference, version, options).Run();
}

}  // namespace zelvane
