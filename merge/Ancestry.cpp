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
    int best = -1;
    std::size_t bestScore = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const std::size_t score =
            std::min(SharedNodes(*candidates[k], ours), SharedNodes(*candidates[k], theirs));
        if (score > bestScore) best = int(k), bestScore = score;
    }
    return best;
}

}  // namespace zelvane
