#include "view/MapState.h"

#include "view/History.h"

namespace zelvane {

void LoadMap(MapState& state, const std::string& path, LoadReport* report) {
    LoadMapFile(state.Nodes(), path, report);
    ResetHistory(state.history);
    state.CopiedNode = 0;  // it named a node of the old map
}

}  // namespace zelvane
