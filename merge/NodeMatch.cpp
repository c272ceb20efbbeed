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
public:
    Matcher(const TNodes& ref, const TNodes& ver, MatchOptions options)
        : ref_(ref), ver_(ver), options_(options), toRef_(ver.Count + 1, 0),
          fromRef_(ref.Count + 1, 0) {}

    std::vector<Word> Run() {
        const Word common = std::min(ref_.Count, ver_.Count);
        for (Word i = 1; i <= common; ++i)
            if (SameContent(ref_.Items[i], ver_.Items[i])) Pair(i, i);
        MatchExactContent();
        if (ver_.Count < ref_.Count) renumbered_ = true;
        // Same number: the same node where something of it is left, a text,
        // its time or two of its links (a node that compaction moved into the
        // slot of one it dropped may share a neighbour, seldom two).
        if (options_.trustNumbers && !renumbered_)
            for (Word i = 1; i <= common; ++i)
                if (!toRef_[i] && !fromRef_[i] &&
                    (ContentScore(ref_.Items[i], ver_.Items[i]) > 0 || SharedLinks(i, i) > 1 ||
                     SamePlace(i)))
                    Pair(i, i);
        MatchSimilarContent();
        if (options_.trustNumbers) MatchByLinks();
        return std::move(toRef_);
    }

private:
    void Pair(Word v, Word r) {
        toRef_[v] = r;
        fromRef_[r] = v;
        if (v != r) renumbered_ = true;
    }

    void MatchExactContent() {
        // Per content hash the free reference nodes, lowest first; `next`
        // skips those taken, so many nodes alike cost no more than one each.
        struct Group {
            std::vector<Word> nodes;
            std::size_t next = 0;
        };
        std::unordered_map<std::size_t, Group> byHash;
        for (Word r = 1; r <= ref_.Count; ++r)
            if (!fromRef_[r]) byHash[ContentHash(ref_.Items[r])].nodes.push_back(r);
        if (byHash.empty()) return;
        for (Word v = 1; v <= ver_.Count; ++v) {
            if (toRef_[v]) continue;
            auto it = byHash.find(ContentHash(ver_.Items[v]));
            if (it == byHash.end()) continue;
            Group& g = it->second;
            while (g.next < g.nodes.size() && fromRef_[g.nodes[g.next]]) ++g.next;
            // A hash shared by different contents is rare: look at most a few further.
            for (std::size_t k = g.next; k < g.nodes.size() && k < g.next + 4; ++k) {
                const Word r = g.nodes[k];
                if (!fromRef_[r] && SameContent(ref_.Items[r], ver_.Items[v])) {
                    Pair(v, r);
                    break;
                }
            }
        }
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

    // A node that points to nothing, renamed (the dialog also sets its time),
    // at the same number in a version nothing shows was renumbered: it is that
    // node when it stands where the base node stood, with no link the base
    // node lacks and at the same place in some neighbour's list. A node that
    // points somewhere keeps its attachment when renamed; a new node that took
    // a slot compaction freed has one of its own, so only an empty attachment
    // on both lets the place alone decide.
    bool SamePlace(Word i) const {
        const TNode& vn = ver_.Items[i];
        const TNode& rn = ref_.Items[i];
        if (!vn.Attach.empty() || !rn.Attach.empty()) return false;
        bool samePlace = false;
        for (bool sons : {false, true}) {
            const ListWords& vl = sons ? vn.Sons : vn.Fathers;
            const ListWords& rl = sons ? rn.Sons : rn.Fathers;
            for (Word k = 1; k <= vl[0] && k < kListWords; ++k) {
                const Word other = vl[k];
                if (other == 0 || other > ver_.Count || !toRef_[other]) continue;
                const Word j = FindIn(rl, toRef_[other]);
                if (!j) return false;
                // Where i stands in the neighbour's list, in both versions.
                const ListWords& vBack = sons ? ver_.Items[other].Fathers : ver_.Items[other].Sons;
                const ListWords& rBack = sons ? ref_.Items[toRef_[other]].Fathers
                                              : ref_.Items[toRef_[other]].Sons;
                const Word at = FindIn(vBack, i);
                if (at && at == FindIn(rBack, i)) samePlace = true;
            }
        }
        return samePlace;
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

    void MatchSimilarContent() {
        std::unordered_map<std::string_view, std::vector<Word>> byName, byAttach, byNote;
        std::unordered_map<std::uint64_t, std::vector<Word>> byTime;
        bool any = false;
        for (Word r = 1; r <= ref_.Count; ++r) {
            if (fromRef_[r]) continue;
            any = true;
            const TNode& n = ref_.Items[r];
            if (!n.Name.empty()) byName[n.Name].push_back(r);
            if (!n.Attach.empty()) byAttach[n.Attach].push_back(r);
            if (!n.Note.empty()) byNote[n.Note].push_back(r);
            byTime[TimeBits(n.Time)].push_back(r);
        }
        if (!any) return;
        std::vector<Candidate> candidates;
        std::vector<Word> seen;
        for (Word v = 1; v <= ver_.Count; ++v) {
            if (toRef_[v]) continue;
            const TNode& n = ver_.Items[v];
            seen.clear();
            const auto consider = [&](const std::vector<Word>* group) {
                if (!group || group->size() > kMaxCandidatesPerValue) return;
                for (Word r : *group) {
                    if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
                    seen.push_back(r);
                    const int score = ContentScore(ref_.Items[r], n) + (r == v ? 1 : 0);
                    if (score >= 3) candidates.push_back({score, v, r});
                }
            };
            const auto find = [](auto& index, const auto& key) {
                auto it = index.find(key);
                return it == index.end() ? nullptr : &it->second;
            };
            if (!n.Name.empty()) consider(find(byName, std::string_view(n.Name)));
            if (!n.Attach.empty()) consider(find(byAttach, std::string_view(n.Attach)));
            if (!n.Note.empty()) consider(find(byNote, std::string_view(n.Note)));
            consider(find(byTime, TimeBits(n.Time)));
        }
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
            for (bool sons : {false, true}) {
                const ListWords& list = sons ? n.Sons : n.Fathers;
                for (Word k = 1; k <= list[0] && k < kListWords; ++k) {
                    const Word other = list[k];
                    if (other == 0 || other > ver_.Count || !toRef_[other]) continue;
                    // The matched neighbour's list on the opposite side holds the candidates.
                    const TNode& refOther = ref_.Items[toRef_[other]];
                    const ListWords& back = sons ? refOther.Fathers : refOther.Sons;
                    for (Word j = 1; j <= back[0] && j < kListWords; ++j) {
                        const Word r = back[j];
                        if (r >= 1 && r <= ref_.Count && !fromRef_[r]) ++shared[r];
                    }
                }
            }
            for (auto [r, count] : shared) {
                const bool evidence = ContentScore(ref_.Items[r], n) > 0;
                if (count >= 2 || evidence) candidates.push_back({count * 2 + (evidence ? 1 : 0), v, r});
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
};

}  // namespace

std::vector<Word> MatchNodes(const TNodes& reference, const TNodes& version, MatchOptions options) {
    if (reference.Count > kMaxNodes || version.Count > kMaxNodes) return std::vector<Word>(version.Count + 1, 0);
    return Matcher(reference, version, options).Run();
}

}  // namespace zelvane
