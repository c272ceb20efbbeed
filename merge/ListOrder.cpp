/*
 * Merges the order of one list from three versions. Reordered compares the order of the entries a
 * version shares with base. MergeOrder lays out the entries of the side that reordered, then slots
 * in each entry only the other side has. Every lookup is a linear search, so a call takes time
 * quadratic in the list lengths.
 */
#include "merge/ListOrder.h"

#include <algorithm>

namespace zelvane {
namespace {

bool Holds(const std::vector<int>& list, int entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

// With an empty base both filtered lists are empty, so neither side counts as reordered and ours
// leads.
bool Reordered(const std::vector<int>& base, const std::vector<int>& version) {
    std::vector<int> a, b;
    for (int e : base)
        if (Holds(version, e)) a.push_back(e);
    for (int e : version)
        if (Holds(base, e)) b.push_back(e);
    return a != b;
}

std::vector<int> MergeOrder(const std::vector<int>& base, const std::vector<int>& ours,
                            const std::vector<int>& theirs, const std::function<bool(int)>& kept) {
    const bool takeTheirs = !Reordered(base, ours) && Reordered(base, theirs);
    const std::vector<int>& primary = takeTheirs ? theirs : ours;
    const std::vector<int>& secondary = takeTheirs ? ours : theirs;
    std::vector<int> result;
    for (int e : primary)
        if (kept(e) && !Holds(result, e)) result.push_back(e);
    for (std::size_t k = 0; k < secondary.size(); ++k) {
        const int e = secondary[k];
        if (!kept(e) || Holds(result, e)) continue;
        // Example: primary [1,2,3] and secondary [4,2,5] give [1,4,2,3], as 4 goes before 2, then
        // [1,4,2,3,5], as 5 has no placed entry after it.
        auto at = result.end();
        for (std::size_t j = k + 1; j < secondary.size(); ++j) {
            auto placed = std::find(result.begin(), result.end(), secondary[j]);
            if (placed != result.end()) {
                at = placed;
                break;
            }
        }
        result.insert(at, e);
    }
    return result;
}

}  // namespace zelvane
