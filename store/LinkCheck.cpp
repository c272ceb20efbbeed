/*
 * Gathers, for each son, the nodes whose Sons lists name it, then checks that each son's Fathers
 * list holds exactly those nodes, once each; seen_ catches repeats in both passes.
 */
#include "store/LinkCheck.h"

namespace zelvane {
namespace {

// The son-side links gathered by son: a consistent map has at most 15 per son,
// as a Fathers list holds. One table per thread, overwritten by each check.
using FathersBySon = std::array<std::array<Word, kMaxListEntries>, kSlotCount>;
// The table is never cleared: only the first groupSize_[s] entries of each row are read, and this
// check wrote them, so two checks on one thread must not overlap.
FathersBySon& Groups() {
    thread_local FathersBySon groups;
    return groups;
}

}  // namespace

void LinkCheck::AddSons(Word node, const ListWords& sons) {
    if (!ok_) return;
    if (sons[0] > kMaxListEntries) {
        ok_ = false;
        return;
    }
    FathersBySon& groups = Groups();
    for (Word k = 1; k <= sons[0]; ++k) {
        const Word s = sons[k];
        // Nodes start at 1, so seen_'s initial zeros never look like a repeat.
        if (s == 0 || s > count_ || seen_[s] == node || groupSize_[s] == kMaxListEntries) {
            ok_ = false;
            return;
        }
        seen_[s] = node;
        groups[s][groupSize_[s]++] = node;
    }
}

bool LinkCheck::Consistent(const TNodes& nodes) {
    const TNode& blank = nodes.Items[0];
    if (!ok_ || blank.Fathers[0] != 0 || blank.Sons[0] != 0) return false;
    if (count_ > 0 && (nodes.Root == 0 || nodes.Root > count_)) return false;
    const FathersBySon& groups = Groups();
    seen_.fill(0);
    for (Word s = 1; s <= count_; ++s) {
        const ListWords& fathers = nodes.Items[s].Fathers;
        // Equal counts, unique fathers and every gathered father present make the two sets equal;
        // e.g. nodes 2 and 5 naming son 3 require the Fathers of 3 to be 2 and 5 in either order.
        if (fathers[0] != groupSize_[s]) return false;
        for (Word k = 1; k <= fathers[0]; ++k) {
            const Word f = fathers[k];
            if (f == 0 || f > count_ || seen_[f] == s) return false;
            seen_[f] = s;
        }
        for (Word g = 0; g < groupSize_[s]; ++g)
            if (seen_[groups[s][g]] != s) return false;
    }
    return true;
}

bool LinksAreConsistent(const TNodes& nodes) {
    LinkCheck check(nodes.Count);
    for (Word i = 1; i <= nodes.Count; ++i) check.AddSons(i, nodes.Items[i].Sons);
    return check.Consistent(nodes);
}

}  // namespace zelvane
