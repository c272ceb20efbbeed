// How closely two maps are related: a merge is meaningful only between
// versions of one map, and without a kept base the common ancestor is looked
// for among older versions (the backups).
#pragma once

#include <cstddef>
#include <vector>

#include "store/Node.h"

namespace zelvane {

// Nodes of `b` that stand in `a` unchanged (every field the same).
std::size_t SharedNodes(const TNodes& a, const TNodes& b);

// True when `other` shares no unchanged node with `map`: another map saved
// over this one, where merging means nothing.
bool Unrelated(const TNodes& map, const TNodes& other);

// The candidate that best serves as the common version of `ours` and
// `theirs` (the most nodes both still have unchanged); -1 when none shares a
// node with both.
int PickAncestor(const std::vector<const TNodes*>& candidates, const TNodes& ours,
                 const TNodes& theirs);

}  // namespace zelvane
