// Undo and redo of the editing commands. A command is kept as the node
// records it changed, before and after, with the map's count and root; it is
// found by comparing the map with a copy taken when the command began, so
// every command, compaction included, is recorded the same way.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "store/Node.h"

namespace zelvane {

struct SlotChange {
    Word slot = 0;
    TNode before;
    TNode after;
};

struct EditRecord {
    std::string label;  // what the command was, UTF-8 ("编辑属性")
    Word countBefore = 0, countAfter = 0;
    Word rootBefore = 0, rootAfter = 0;
    Word copiedBefore = 0, copiedAfter = 0;
    bool renumbers = false;  // nodes changed slots: the view starts again from the root
    std::vector<SlotChange> changes;  // not "slots": Qt defines that word as a macro
};

// The last commands that can be undone and the undone ones that can be redone.
class UndoStack {
public:
    static constexpr std::size_t kDepth = 50;

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }
    const std::string& UndoLabel() const;  // "" when there is nothing to undo
    const std::string& RedoLabel() const;

    // A new command: kept on top, the oldest beyond kDepth dropped, redo forgotten.
    void Push(EditRecord record);
    // Moves the top command between the two stacks; the caller restores the map.
    EditRecord TakeUndo();
    EditRecord TakeRedo();
    void PushUndone(EditRecord record) { redo_.push_back(std::move(record)); }
    void PushRedone(EditRecord record) { undo_.push_back(std::move(record)); }

    // Another map was opened or the map was replaced as a whole.
    void Clear();

private:
    std::deque<EditRecord> undo_;
    std::vector<EditRecord> redo_;
};

// Compares two whole maps and records the slots that differ.
EditRecord DiffMaps(const TNodes& before, const TNodes& after, std::string label);

// Puts one side of a record back into `nodes` (before for undo, after for
// redo). Entries that a record's node and the map both list keep the order
// they have now: navigation reorders lists and is not undone.
void ApplyRecord(TNodes& nodes, const EditRecord& record, bool undo);

}  // namespace zelvane
