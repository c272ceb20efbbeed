#include "merge/Ancestry.h"

#include <algorithm>

#include "merge/NodeFields.h"
#include "merge/NodeMatch.h"

namespace zelvane {

std::size_t SharedNodes(const TNodes& a, const TNodes& b) {
    if (a.Count > kMaxNodes || b.Count > kMaxNodes) return 0;
    const std::vector<Word> match = MatchNodes(a, b, {.trustNumbers = false});
    std::size_t shared = 0;
    for (Word s = 1; s <= b.Count; ++s)
        if (match[s] && SameContent(a.Items[match[s]], b.Items[s])) ++shared;
    return shared;
}

bool Unrelated(const TNodes& map, const TNodes& other) {
    return map.Count > 0 && other.Count > 0 && SharedNodes(map, other) == 0;
}

int PickAncestor(const std::vector<const TNodes*>& candidates, const TNodes& ours,
                 const TNodes& theirs) {
    // Most shared with the side it shares less with; of those, the one least
    // like either side: a copy of one side (kept in the backups when it came
    // or went) shares as much with the other as their true ancestor does, and
    // taken as the base it would make that side's changes look undone.
    int best = -1;
    std::size_t bestLow = 0, bestHigh = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const std::size_t withOurs = SharedNodes(*candidates[k], ours);
        const std::size_t withTheirs = SharedNodes(*candidates[k], theirs);
        const std::size_t low = std::min(withOurs, withTheirs), high = std::max(withOurs, withTheirs);
        if (low > bestLow || (low == bestLow && low > 0 && high < bestHigh))
            best = int(k), bestLow = low, bestHigh = high;
    }
    return best;
}

}  // namespace zelvane
