/*
 * Makes another map the open one, either by reading a file or by taking one already read. It then
 * drops everything that named nodes of the old map, through ForgetOldMap.
 */
#include "view/MapState.h"

#include "view/History.h"

namespace zelvane {

void ForgetOldMap(MapState& state) {
    ResetHistory(state.history);
    state.CopiedNode = 0;  // it named a node of the old map
    state.undo.Clear();
    ForgetRecentNodes(state);
    ++state.mapId;
}

void ForgetRecentNodes(MapState& state) { state.recent.Forget(); }

void LoadMap(MapState& state, const std::string& path, LoadReport* report, KnownFile* read) {
    // If LoadMapFile throws, ForgetOldMap is not reached, so the history and undo stack stay as
    // they were.
    LoadMapFile(state.Nodes(), path, report, read);
    ForgetOldMap(state);
}

void AdoptMap(MapState& state, std::unique_ptr<TNodes> nodes) {
    state.nodes = std::move(nodes);
    ForgetOldMap(state);
}

}  // namespace zelvane
