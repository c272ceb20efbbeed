// The map as a tree from the root, as the outline formats write it: sons in
// their order, depth first; a node reached again through another father is
// met once as itself and afterwards as a reference.
#pragma once

#include <string>

#include "store/Node.h"

namespace zelvane {

class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // The node's first visit; its sons follow, then Leave.
    virtual void Enter(Word node, int depth) = 0;
    virtual void Leave(Word node, int depth) = 0;
    // A later visit: the node was entered before (or is being entered).
    virtual void Reference(Word node, int depth) = 0;
};

// Walks from the root; nothing when the root names no node.
void WalkTree(const TNodes& map, TreeVisitor& visitor);

// The id the outline formats give a node, for references to point at.
std::string NodeId(Word node);

}  // namespace zelvane
