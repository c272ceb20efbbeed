// References inside an outline source: an entry that stands for another
// entry, named by that entry's id, becomes a link to it once all are read.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exchange/ImportGraph.h"

namespace zelvane {

class OutlineRefs {
public:
    void Name(const std::string& id, std::size_t item) {
        if (!id.empty()) ids_.emplace(id, item);
    }
    // `item` stands for the entry named `id`; when there is none it stays an
    // entry of its own, or, with `dropWhenUnknown`, its links are dropped.
    void Refer(std::size_t item, const std::string& id, bool dropWhenUnknown = false) {
        refs_[item] = {id, dropWhenUnknown};
    }

    void Resolve(ImportGraph& graph) const {
        constexpr std::size_t kDrop = static_cast<std::size_t>(-1);
        const auto target = [&](std::size_t item) {
            auto ref = refs_.find(item);
            if (ref == refs_.end()) return item;
            auto id = ids_.find(ref->second.first);
            if (id != ids_.end()) return id->second;
            return ref->second.second ? kDrop : item;
        };
        const auto resolve = [&](std::size_t& item) { return (item = target(item)) == kDrop; };
        for (ImportItem& item : graph.items)
            std::erase_if(item.sons, [&](ImportLink& link) { return resolve(link.item); });
        std::erase_if(graph.tops, resolve);
    }

private:
    std::map<std::string, std::size_t> ids_;
    std::map<std::size_t, std::pair<std::string, bool>> refs_;
};

}  // namespace zelvane
