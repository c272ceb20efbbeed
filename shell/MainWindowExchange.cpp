// The Start menu's "导入…", "导出…" and "检查附件…": the dialogs do the work;
// the window gives them the grid's picture and opens a new map made by an import.
#include <QAction>

#include "dialogs/AttachmentsDialog.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ImportDialog.h"
#include "dialogs/Prompts.h"
#include "document/MapDocument.h"
#include "grid/NodeGridWidget.h"
#include "platform/QtText.h"
#include "shell/MainWindow.h"

namespace zelvane {

void MainWindow::WireExchange() {
    ConnectCommand(ui_.exportAction,
                   [this] { ExportOpenMap(*this, [this] { return ui_.grid->grab().toImage(); }); });
    ConnectCommand(ui_.importAction, [this] {
        const QString newMap = ImportIntoMap(*this, &doc_->Backups());
        if (!newMap.isEmpty()) OpenMapFrom(newMap);
    });
    ConnectCommand(ui_.checkAttachmentsAction, [this] {
        if (state_.Nodes().Count == 0)
            return prompts_->Inform(QStringLiteral("检查附件"), QStringLiteral("没有打开的地图。"));
        AttachmentsDialog dialog(*this);
        prompts_->RunDialog(dialog);
    });
}

}  // namespace zelvane
