// What changed from one version of a map to another, node by node.
#pragma once

#include <vector>

#include "merge/NodeFields.h"
#include "store/Node.h"

namespace zelvane {

struct FieldChange {
    NodeField field;
    std::string before, after;  // FieldValue (map bytes)
};

struct NodeChange {
    Word a = 0, b = 0;  // its slot in each map; 0 and 0 for the template
    std::vector<FieldChange> fields;
};

struct LinkRef {
    Word father = 0, son = 0;
};

struct OrderChange {
    Word a = 0, b = 0;  // the node whose list it is
    bool sons = true;   // its Sons, else its Fathers
    std::vector<Word> before;  // the entries it shares, in A's numbers
    std::vector<Word> after;   // ...and in B's numbers, in B's order
};

struct MapDiff {
    std::vector<Word> added;    // nodes of B that A does not have
    std::vector<Word> removed;  // nodes of A that B does not have
    std::vector<std::pair<Word, Word>> renumbered;  // (A, B) of nodes whose number changed
    std::vector<NodeChange> changed;
    std::vector<LinkRef> linksAdded;    // in B's numbers
    std::vector<LinkRef> linksRemoved;  // in A's numbers
    std::vector<OrderChange> reordered;
    bool rootChanged = false;
    Word rootBefore = 0, rootAfter = 0;  // in A's and B's numbers
    bool Empty() const {
        return added.empty() && removed.empty() && changed.empty() && linksAdded.empty() &&
               linksRemoved.empty() && reordered.empty() && !rootChanged;
    }
};

// B compared with A, as a later version of it: nodes matched as a merge does.
MapDiff Diff(const TNodes& a, const TNodes& b);

}  // namespace zelvane
