// Imports and attachment fixes on the map open in the window, each one undo
// step on the map's undo stack. The window shows the result afterwards.
#pragma once

#include <string>

#include "exchange/Attachments.h"
#include "exchange/Import.h"
#include "view/MapState.h"

namespace zelvane {

inline constexpr const char* kImportLabel = "导入";
inline constexpr const char* kRelinkLabel = "重新查找附件";
inline constexpr const char* kPathStyleLabel = "附件路径";

// Adds the source under `under`; on an error nothing changes and nothing is recorded.
ImportOutcome ImportIntoOpenMap(MapState& state, const std::string& source, ImportFormat format,
                                Word under, double now);

void RelinkInOpenMap(MapState& state, const std::vector<Relink>& relinks);

int RewriteAttachmentsInOpenMap(MapState& state, const Folders& folders, PathStyle style);

}  // namespace zelvane
