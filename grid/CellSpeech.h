// What a screen reader says for a grid cell: the node's name, and a
// description of where it stands and what it holds. An empty cell says nothing.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "view/MapState.h"

namespace zelvane {

// "当前节点" for the centre cell; "父节点" or "子节点" for the others, with
// "链上" for the chain row (and how many steps from the centre beyond the
// first) or "其他" for the halves.
QString CellPlace(int col, int row);

struct CellSpeech {
    QString name;
    QString description;
};

// `folders`: where relative attachments are looked up (AttachmentFolders).
CellSpeech SpeechForCell(const MapState& state, int col, int row,
                         const std::vector<std::string>& folders);

}  // namespace zelvane
