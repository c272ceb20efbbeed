// Recording the editing commands and undoing them on the open map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "view/MapState.h"

namespace zelvane {

// Brackets one editing command: made before the command changes the map, it
// keeps a copy; when it ends (also through an error) whatever changed is
// recorded on state.undo. A command that changed nothing leaves no record,
// nor does one during which another map became the open one.
class EditScope {
public:
    EditScope(MapState& state, std::string label, bool renumbers = false);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

    // Records now; true when the command changed the map. Runs once.
    bool Commit();

private:
    MapState& state_;
    std::string label_;
    bool renumbers_;
    std::unique_ptr<TNodes> before_;
    Word copiedBefore_;
    std::uint64_t mapId_;
};

// Undoes the newest command, or redoes the newest undone one, and shows the
// result: the current node stays when it is still a node of the map, else the
// root; after a compaction the view starts again from the root, as the
// compaction itself did. False when there was nothing to do.
bool UndoEdit(MapState& state, ViewUi& ui);
bool RedoEdit(MapState& state, ViewUi& ui);

}  // namespace zelvane
