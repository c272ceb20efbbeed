// What an importer reads from a source before it goes into a map: items with
// ordered sons. An item named in several son lists is one node with several
// fathers. Texts are map bytes (GB18030), converted by the importer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/Node.h"

namespace zelvane {

// Far more entries than a map holds: readers count the rest without keeping them.
inline constexpr std::size_t kImportReadLimit = 20000;

struct ImportLink {
    std::size_t item;
    Word sonWeight = kNewLinkWeight;     // kept in the father's Sons
    Word fatherWeight = kNewLinkWeight;  // kept in the son's Fathers
};

struct ImportItem {
    std::string name, param, attach, note;
    bool isUrl = false;
    std::int32_t nameColor = 0;
    std::optional<double> time;  // the import's time when the source has none
    std::vector<ImportLink> sons;
};

struct ImportGraph {
    std::string title;  // names the new root when there are several tops
    std::vector<ImportItem> items;
    std::vector<std::size_t> tops;  // the source's top-level entries, in order
    std::size_t unread = 0;         // entries the reader counted but did not read
    bool unreadAtLeast = false;     // `unread` is a lower bound (reading stopped early)
    // What the source holds that a map cannot: a kind (UTF-8, "图标") and how
    // many entries had it, in the order first met.
    std::vector<std::pair<std::string, std::size_t>> notCarried;

    void NotCarried(const std::string& kind, std::size_t count = 1) {
        if (count == 0) return;
        for (auto& [name, n] : notCarried)
            if (name == kind) {
                n += count;
                return;
            }
        notCarried.emplace_back(kind, count);
    }

    std::size_t Add(ImportItem item) {
        items.push_back(std::move(item));
        return items.size() - 1;
    }
};

}  // namespace zelvane
