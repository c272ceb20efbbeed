// Which node of one version of a map is which node of another. The file gives
// nodes no identity and numbers shift (new nodes on two machines take the same
// numbers, compaction renumbers), so nodes are matched by number where the
// content still fits or the node stands where it stood, then by content, then
// by their links; nodes alike in every field by their links.
#pragma once

#include <vector>

#include "store/Node.h"

namespace zelvane {

struct MatchOptions {
    // The version descends from the reference: a node keeps its number even
    // when every field changed, where it is linked as it was, and node 1 is
    // node 1. Off for two versions of unknown descent: numbers then count
    // only where the content fits.
    bool trustNumbers = true;
};

// For each slot 0..version.Count the slot of the reference it is, 0 for a node
// the reference does not have. The template (slot 0) is slot 0. No two nodes
// of the version get the same reference slot.
std::vector<Word> MatchNodes(const TNodes& reference, const TNodes& version,
                             MatchOptions options = {});

}  // namespace zelvane
