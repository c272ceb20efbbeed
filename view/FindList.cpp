/*
 * Ranks nodes for the find list. FindTierOf places one node's prepared texts in a match tier.
 * FindNodes refreshes the state's FindIndex, runs FindTierOf over every node, then orders the hits
 * by tier, whole-name coverage, recency and index, keeping only the first limit.
 */
#include "view/FindList.h"

#include <algorithm>

#include "view/FindMatch.h"

namespace zelvane {

bool FindTierOf(const FindText& name, const FindText& note, const FindText& attach,
                const FindQuery& query, FindTier& tier, bool* wholeName) {
    const FindMode strict{false, FindAnchor::Start, false};
    if (wholeName) *wholeName = false;
    // Everything the name tiers accept is also a loose match anywhere: try that first.
    if (FindMatches(name, query, {true, FindAnchor::Anywhere, false})) {
        // Tiers are tried from strictest to loosest, so a name that matches several gets the best
        // one.
        if (FindMatches(name, query, {false, FindAnchor::Start, true}))
            tier = FindTier::ExactName;
        else if (FindMatches(name, query, strict))
            tier = FindTier::NamePrefix;
        else if (FindMatches(name, query, {true, FindAnchor::WordStarts, false}))
            tier = FindTier::WordPrefix;
        else
            tier = FindTier::NameSubstring;
        // Substring-tier rows are never marked whole; NamePrefix and WordPrefix rows are marked
        // only by a loose start-anchored whole match.
        if (wholeName)
            *wholeName = tier == FindTier::ExactName ||
                         (tier != FindTier::NameSubstring &&
                          FindMatches(name, query, {true, FindAnchor::Start, true}));
        return true;
    }
    // Notes and attachments are tried only when the name fails even the loosest match, and then
    // only as strict matches anywhere.
    const FindMode inside{false, FindAnchor::Anywhere, false};
    if (FindMatches(note, query, inside)) {
        tier = FindTier::Note;
        return true;
    }
    if (FindMatches(attach, query, inside)) {
        tier = FindTier::Attachment;
        return true;
    }
    return false;
}

std::vector<FindRow> FindNodes(MapState& state, const std::string& textBytes, std::size_t limit) {
    const FindQuery query = MakeFindQuery(textBytes);
    if (query.empty() || limit == 0) return {};
    state.findIndex.Update(state.Nodes());
    const int count = std::min<int>(state.Nodes().Count, kMaxNodes);
    std::vector<FindRow> rows;
    for (int i = 1; i <= count; ++i) {
        const FindIndex::Entry& e = state.findIndex.At(i);
        FindTier tier;
        bool wholeName = false;
        if (FindTierOf(e.nameText, e.noteText, e.attachText, query, tier, &wholeName))
            rows.push_back({i, tier, wholeName});
    }
    const auto& recent = state.recent.LastCurrent;
    const auto before = [&recent](const FindRow& a, const FindRow& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        if (a.wholeName != b.wholeName) return a.wholeName;
        // A larger LastCurrent means more recently current; nodes never current hold 0 and fall
        // behind their equals.
        if (recent[a.node] != recent[b.node]) return recent[a.node] > recent[b.node];
        return a.node < b.node;
    };
    const std::size_t shown = std::min(limit, rows.size());
    // Only the first shown rows are put in order, which is all that is returned.
    std::partial_sort(rows.begin(), rows.begin() + std::ptrdiff_t(shown), rows.end(), before);
    rows.resize(shown);
    return rows;
}

}  // namespace zelvane
