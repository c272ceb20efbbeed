// Tells in linear time whether a map's links need repairing: every entry names
// a node in use, no list repeats a node or holds more than 15, every link is
// recorded on both sides, the template is unlinked and the root exists.
#pragma once

#include <array>

#include "store/Node.h"

namespace zelvane {

class LinkCheck {
public:
    explicit LinkCheck(Word count) : count_(count) {}
    // Feed every node's Sons list, 1..count in order (while reading, say)...
    void AddSons(Word node, const ListWords& sons);
    // ...then compare them with the Fathers lists.
    bool Consistent(const TNodes& nodes);

private:
    Word count_;
    bool ok_ = true;
    std::array<Word, kSlotCount> groupSize_{};  // son -> how many fathers named it
    std::array<Word, kSlotCount> seen_{};
};

bool LinksAreConsistent(const TNodes& nodes);

}  // namespace zelvane
