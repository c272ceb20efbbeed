/*
 * Keeps each node's name, note and attachment prepared for matching, running MakeFindText again
 * only for texts that differ from the stored copy.
 */
#include "view/FindIndex.h"

#include <algorithm>

namespace zelvane {
namespace {

void Prepare(std::string& copy, FindText& text, const std::string& source) {
    if (copy == source) return;  // a fresh entry holds "" and the empty text
    copy = source;
    text = MakeFindText(source);
}

}  // namespace

void FindIndex::Update(const TNodes& nodes) {
    const int count = std::min<int>(nodes.Count, kMaxNodes);
    // Grows but never shrinks, so entries above a lowered Count stay until Clear.
    if (int(entries_.size()) < count + 1) entries_.resize(count + 1);
    for (int i = 1; i <= count; ++i) {
        const TNode& node = nodes.Items[i];
        Entry& e = entries_[i];
        Prepare(e.name, e.nameText, node.Name);
        Prepare(e.note, e.noteText, node.Note);
        Prepare(e.attach, e.attachText, node.Attach);
    }
}

}  // namespace zelvane
