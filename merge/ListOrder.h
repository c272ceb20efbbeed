// The order of one merged link list, from the orders of the three versions.
#pragma once

#include <functional>
#include <vector>

namespace zelvane {

// True when `version` holds the entries it shares with `base` in another order.
bool Reordered(const std::vector<int>& base, const std::vector<int>& version);

// The entries for which `kept` is true, in the order of the side that
// reordered the list (ours when both or neither did); each entry only the
// other side has goes right before the entry after it on that side that is
// already placed, or last (links are made at the end of a list and brought
// to its front when followed).
std::vector<int> MergeOrder(const std::vector<int>& base, const std::vector<int>& ours,
                            const std::vector<int>& theirs, const std::function<bool(int)>& kept);

}  // namespace zelvane
