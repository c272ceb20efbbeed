// The nodes' texts prepared for the find list, kept beside copies of the texts
// they were made from, so that a node is prepared again only when it changed.
#pragma once

#include <string>
#include <vector>

#include "store/Node.h"
#include "view/FindText.h"

namespace zelvane {

class FindIndex {
public:
    struct Entry {
        std::string name, note, attach;  // as prepared
        FindText nameText, noteText, attachText;
    };

    // Prepares nodes 1..Count whose name, note or attachment differ from the copies.
    void Update(const TNodes& nodes);
    const Entry& At(int node) const { return entries_[node]; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;  // index = node; entry 0 unused
};

// When each node was last current in this run, for ties in the find list.
struct RecentNodes {
    std::vector<std::uint32_t> LastCurrent = std::vector<std::uint32_t>(kSlotCount, 0);
    std::uint32_t Clock = 0;

    void Touch(int node) {
        if (node >= 1 && node < kSlotCount) LastCurrent[node] = ++Clock;
    }
    void Forget() { *this = RecentNodes(); }
    // Nodes above `count` are gone (an undone new node): a node made there later starts afresh.
    void ForgetAbove(int count) {
        for (int n = count < 0 ? 0 : count + 1; n < kSlotCount; ++n) LastCurrent[n] = 0;
    }
};

}  // namespace zelvane
