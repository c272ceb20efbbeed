// What to do with another version of the open map that arrived on disk (a
// sync engine wrote it, or left it as a conflict file): merge it three-way
// against the kept base, or against the best common version among older
// ones, two-way when there is none, or not at all when it is no map or
// another map altogether (then the program keeps both files, as before).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/Merge.h"

namespace zelvane {

enum class IncomingAction {
    MergedThreeWay,  // against the kept base
    MergedFromOlder, // against an older version (olderVersions[ancestor])
    MergedTwoWay,    // no common version known: nothing removed
    NotAMap,         // the other file cannot be read as a map (reason says why)
    Unrelated,       // it shares no node with this map: another map saved over it
};

struct IncomingMerge {
    IncomingAction action = IncomingAction::NotAMap;
    std::string reason;  // NotAMap: the refusal of the file (UTF-8)
    int ancestor = -1;   // MergedFromOlder
    MergeResult result;  // for the Merged actions
    bool Merged() const {
        return action == IncomingAction::MergedThreeWay || action == IncomingAction::MergedFromOlder ||
               action == IncomingAction::MergedTwoWay;
    }
};

// `ours`: the map the window holds; `theirsBytes`: the other version's file;
// `base`: the kept base's bytes, when there is one; `olderVersions`: the
// bytes of older versions of the map (the backups), looked through when the
// base is missing or another map's. `path` names the other file in messages.
IncomingMerge MergeIncoming(const TNodes& ours, std::string_view theirsBytes, const std::string& path,
                            const std::optional<std::string>& base,
                            const std::vector<std::string>& olderVersions,
                            const MergeOptions& options = {});

}  // namespace zelvane
