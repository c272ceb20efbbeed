/*
 * Stores the undo and redo records and builds and applies them. DiffMaps compares every slot of
 * two node tables with SameNode and keeps both images of each slot that differs. ApplyRecord
 * writes one image back per changed slot, first reordering the shared list entries into their
 * current order through KeepCurrentOrder unless the record renumbers. Push keeps at most kDepth
 * records and forgets the redo side.
 */
#include "view/UndoStack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zelvane {
namespace {

const std::string kNothing;

// Word 0 holds the length; it is clamped so entries 1 to length always lie inside the array, even
// when the stored length is too large.
Word ListLength(const ListWords& list) { return std::min<Word>(list[0], kListWords - 1); }

// The image's list, with the entries that the list `now` holds as well put in
// the order they have in `now`; each keeps its weight from the image.
void KeepCurrentOrder(const ListWords& now, ListWords& entries, ListWords& weights) {
    // The first pass pairs each image entry with the first unmatched equal entry of `now`, so
    // duplicates pair one to one; the second pass walks `now` and refills the shared image
    // positions in that order. Example: image A,B,C with weights 1,2,3 and now C,X,A give C,B,A
    // with weights 3,2,1, while B stays in place.
    const Word n = ListLength(entries), m = ListLength(now);
    std::array<bool, kListWords> matched{};
    std::array<Word, kListWords> sharedPos{};  // image positions of shared entries
    int shared = 0;
    for (Word p = 1; p <= n; ++p) {
        for (Word q = 1; q <= m; ++q) {
            if (!matched[q] && now[q] == entries[p]) {
                matched[q] = true;
                sharedPos[shared++] = p;
                break;
            }
        }
    }
    std::array<std::pair<Word, Word>, kListWords> pairs{};
    for (int k = 0; k < shared; ++k) pairs[k] = {entries[sharedPos[k]], weights[sharedPos[k]]};
    std::array<bool, kListWords> used{};
    int next = 0;
    for (Word q = 1; q <= m; ++q) {
        if (!matched[q]) continue;
        for (int k = 0; k < shared; ++k) {
            if (!used[k] && pairs[k].first == now[q]) {
                used[k] = true;
                entries[sharedPos[next]] = pairs[k].first;
                weights[sharedPos[next]] = pairs[k].second;
                ++next;
                break;
            }
        }
    }
}

// Equal records; the time compares by its bits, so a NaN equals itself.
bool SameNode(const TNode& a, const TNode& b) {
    return std::memcmp(&a.Time, &b.Time, sizeof a.Time) == 0 && a.NameColor == b.NameColor &&
           a.IsUrl == b.IsUrl && a.Fathers == b.Fathers && a.FatherWeights == b.FatherWeights &&
           a.Sons == b.Sons && a.SonWeights == b.SonWeights && a.Name == b.Name &&
           a.Param == b.Param && a.Attach == b.Attach && a.Note == b.Note;
}

}  // namespace

const std::string& UndoStack::UndoLabel() const {
    // kNothing is a static empty string, so the returned reference stays valid after the stacks
    // change.
    return undo_.empty() ? kNothing : undo_.back().label;
}

const std::string& UndoStack::RedoLabel() const {
    return redo_.empty() ? kNothing : redo_.back().label;
}

void UndoStack::Push(EditRecord record) {
    undo_.push_back(std::move(record));
    while (undo_.size() > kDepth) undo_.pop_front();
    redo_.clear();
}

EditRecord UndoStack::TakeUndo() {
    // Callers check CanUndo first, because back() needs a non-empty stack.
    EditRecord record = std::move(undo_.back());
    undo_.pop_back();
    return record;
}

EditRecord UndoStack::TakeRedo() {
    EditRecord record = std::move(redo_.back());
    redo_.pop_back();
    return record;
}

void UndoStack::Clear() {
    undo_.clear();
    redo_.clear();
}

EditRecord DiffMaps(const TNodes& before, const TNodes& after, std::string label) {
    EditRecord record;
    record.label = std::move(label);
    record.countBefore = before.Count;
    record.countAfter = after.Count;
    record.rootBefore = before.Root;
    record.rootAfter = after.Root;
    // Every slot is compared, also those above Count, so slots freed or filled by a command are
    // recorded as well.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SameNode(before.Items[slot], after.Items[slot]))
            record.changes.push_back({Word(slot), before.Items[slot], after.Items[slot]});
    }
    return record;
}

void ApplyRecord(TNodes& nodes, const EditRecord& record, bool undo) {
    for (const SlotChange& change : record.changes) {
        // A copy is taken so that the record keeps both images for a later undo or redo.
        TNode image = undo ? change.before : change.after;
        TNode& now = nodes.Items[change.slot];
        // After a renumbering the same index names another node: take the image as it is.
        if (!record.renumbers) {
            KeepCurrentOrder(now.Fathers, image.Fathers, image.FatherWeights);
            KeepCurrentOrder(now.Sons, image.Sons, image.SonWeights);
        }
        now = std::move(image);
    }
    // Count is always restored, while the root is written only when the command changed it;
    // otherwise the current root is kept.
    nodes.Count = undo ? record.countBefore : record.countAfter;
    if (record.rootBefore != record.rootAfter)
        nodes.Root = undo ? record.rootBefore : record.rootAfter;
}

}  // namespace zelvane
