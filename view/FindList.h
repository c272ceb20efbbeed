// The find list under the search box: the best matches over the whole map for
// the typed text, in a fixed order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "view/FindText.h"
#include "view/MapState.h"

namespace zelvane {

// How a node matched, best first.
enum class FindTier {
    ExactName,      // the name, each Han character as itself or a whole reading ("gongzuo")
    NamePrefix,     // the name's beginning, the last reading may be cut short ("gongz")
    WordPrefix,     // from the start of a word, readings and words by their beginnings ("gz")
    NameSubstring,  // anywhere in the name, as loosely as WordPrefix
    Note,           // anywhere in the note, as strictly as NamePrefix
    Attachment,     // anywhere in the attachment, as strictly as NamePrefix
};

struct FindRow {
    int node;
    FindTier tier;
    // The query covers the whole name, if only by initials ("gzjh" for 工作计划,
    // not for 工作计划表): first among the rows of its tier.
    bool wholeName = false;
    bool operator==(const FindRow&) const = default;
};

// The tier in which `query` matches these texts, or false. `wholeName`, when
// given, tells whether the query covers the whole name.
bool FindTierOf(const FindText& name, const FindText& note, const FindText& attach,
                const FindQuery& query, FindTier& tier, bool* wholeName = nullptr);

// The first `limit` matches of `textBytes` (GB18030) over nodes 1..Count: by tier,
// then those covering the whole name, then the node most recently current
// first, then by index. Empty text: no rows.
// Brings the state's prepared texts up to date with the map first.
std::vector<FindRow> FindNodes(MapState& state, const std::string& textBytes,
                               std::size_t limit = 50);

}  // namespace zelvane
