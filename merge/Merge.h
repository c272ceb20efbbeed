// Merging two versions of a map that were edited apart: three-way against the
// version both started from, or two-way (a union) when that is not known.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "merge/NodeFields.h"
#include "store/Node.h"

namespace zelvane {

// "Ours" is this machine's version, "theirs" the one that came from elsewhere.
enum class Side : unsigned char { Ours, Theirs };

enum class ConflictKind : unsigned char {
    Field,      // a field changed on both sides to different values
    Root,       // both sides made different nodes the root
    LinkLimit,  // a list would hold more than 15 entries: this link was left out
    MapFull,    // more than 1023 nodes: this node of theirs was left out
};

struct Conflict {
    ConflictKind kind = ConflictKind::Field;
    NodeField field = NodeField::Name;  // Field
    // Field: the node in the merged map (0: the template). MapFull: the node in theirs.
    Word node = 0;
    Word father = 0, son = 0;   // LinkLimit: the link left out, in the merged map's numbers
    Side from = Side::Theirs;   // LinkLimit: the side that had the link
    Word oursRoot = 0, theirsRoot = 0;  // Root: each side's root, in the merged map's numbers
    // Field: FieldValue of each version ("" for base in a two-way merge).
    // MapFull: theirs holds the node's name. All map bytes (GB18030).
    std::string base, ours, theirs;
    Side chosen = Side::Ours;  // whose value the merged map holds
    bool choosable = true;     // false where the other choice cannot be made
    std::string key;           // names the conflict in MergeOptions::takeTheirs
};

// Where a node of the merged map comes from: its slot in each version, 0 when
// that version does not have it.
struct NodeOrigin {
    Word base = 0, ours = 0, theirs = 0;
};

// A node one side removed (compaction) and the other kept unchanged: left out.
struct RemovedNode {
    NodeOrigin origin;
    Side removedBy = Side::Theirs;
    std::string name;  // map bytes
};

// A node one side removed and the other changed: kept, as the other side has it.
struct KeptNode {
    Word node = 0;  // in the merged map
    Side removedBy = Side::Theirs;
};

struct MergeResult {
    std::unique_ptr<TNodes> map;
    std::vector<Conflict> conflicts;
    std::vector<NodeOrigin> origin;          // per slot 0..map->Count
    std::vector<Word> fromOurs, fromTheirs;  // a slot of ours / theirs -> merged slot (0: left out)
    std::vector<RemovedNode> removed;
    std::vector<KeptNode> kept;
    int theirsChanges = 0;  // changes of theirs that the merged map holds
    bool Clean() const { return conflicts.empty(); }
};

struct MergeOptions {
    // Keys of conflicts (Conflict::key) decided for theirs; all others go to ours.
    std::set<std::string> takeTheirs;
};

// Three-way merge. Per field a change of one side is taken; different changes
// on both sides are conflicts (but for the time of the last change, where the
// later one is taken without asking). Links are sets with an order: added on either
// side kept, removed on either side removed. A node removed on one side is
// kept when the other changed it. The result always loads without repairs.
// Throws std::invalid_argument for a version with more than 1023 nodes.
MergeResult Merge(const TNodes& base, const TNodes& ours, const TNodes& theirs,
                  const MergeOptions& options = {});

// Two-way merge (no common version known): every node and link of both is
// kept; fields that differ are conflicts.
MergeResult MergeTwoWay(const TNodes& ours, const TNodes& theirs, const MergeOptions& options = {});

}  // namespace zelvane
