/*
 * Runs each edit of the open map inside an EditScope with its undo label. The import, relink or
 * attachment-path rewrite on state.Nodes() is therefore one undo step.
 */
#include "exchange/OpenMapEdits.h"

#include "view/Undo.h"

namespace zelvane {

ImportOutcome ImportIntoOpenMap(MapState& state, const std::string& source, ImportFormat format,
                                Word under, double now) {
    EditScope scope(state, kImportLabel);
    return ImportUnder(source, format, state.Nodes(), under, now);
}

void RelinkInOpenMap(MapState& state, const std::vector<Relink>& relinks) {
    EditScope scope(state, kRelinkLabel);
    ApplyRelinks(state.Nodes(), relinks);
}

int RewriteAttachmentsInOpenMap(MapState& state, const Folders& folders, PathStyle style) {
    EditScope scope(state, kPathStyleLabel);
    return RewriteAttachments(state.Nodes(), folders, style);
}

}  // namespace zelvane
