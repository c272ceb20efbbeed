/*
 * Decides how another version of the open map is merged. The other file is parsed first and then
 * checked against ours. A kept base is used for a three-way merge only when it parses and shares a
 * node with both sides. Otherwise the older versions that parse are ranked by PickAncestor, and a
 * two-way merge is the last resort.
 */
#include "merge/IncomingVersion.h"

#include <memory>

#include "merge/Ancestry.h"
#include "store/FileError.h"
#include "store/MapFile.h"

namespace zelvane {
namespace {

std::unique_ptr<TNodes> Parse(std::string_view bytes, const std::string& path) {
    auto map = MakeEmptyMap();
    ParseMap(bytes, path, *map, nullptr);
    return map;
}

std::unique_ptr<TNodes> ParseOrNothing(std::string_view bytes) {
    try {
        // Parse errors of a base or an older version are swallowed, and such a version is simply
        // not used.
        return Parse(bytes, "base");
    } catch (const FileError&) {
        return nullptr;
    }
}

}  // namespace

IncomingMerge MergeIncoming(const TNodes& ours, std::string_view theirsBytes, const std::string& path,
                            const std::optional<std::string>& base,
                            const std::vector<std::string>& olderVersions,
                            const MergeOptions& options) {
    IncomingMerge in;
    std::unique_ptr<TNodes> theirs;
    try {
        theirs = Parse(theirsBytes, path);
    } catch (const FileError& e) {
        in.action = IncomingAction::NotAMap;
        in.reason = e.what();
        return in;
    }
    if (Unrelated(ours, *theirs)) {
        in.action = IncomingAction::Unrelated;
        return in;
    }
    if (base) {
        if (auto map = ParseOrNothing(*base); map && !Unrelated(*map, *theirs) && !Unrelated(*map, ours)) {
            in.action = IncomingAction::MergedThreeWay;
            in.result = Merge(*map, ours, *theirs, options);
            return in;
        }
    }
    // older owns the parsed maps, so the pointers in candidates stay valid. index maps back past
    // the skipped versions: with three older versions of which the second fails, index is {0, 2}
    // and a pick of 1 reports ancestor 2.
    std::vector<std::unique_ptr<TNodes>> older;
    std::vector<const TNodes*> candidates;
    std::vector<int> index;  // candidate -> olderVersions
    for (std::size_t k = 0; k < olderVersions.size(); ++k)
        if (auto map = ParseOrNothing(olderVersions[k])) {
            candidates.push_back(map.get());
            index.push_back(int(k));
            older.push_back(std::move(map));
        }
    if (const int pick = PickAncestor(candidates, ours, *theirs); pick >= 0) {
        in.action = IncomingAction::MergedFromOlder;
        in.ancestor = index[pick];
        in.result = Merge(*candidates[pick], ours, *theirs, options);
        return in;
    }
    in.action = IncomingAction::MergedTwoWay;
    in.result = MergeTwoWay(ours, *theirs, options);
    return in;
}

}  // namespace zelvane
