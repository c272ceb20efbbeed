// The window as the host of its dialogs and editing commands, and the node
// menu's editing items connected to those commands.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "editing/EditingCommands.h"
#include "grid/NodeGridWidget.h"
#include "shell/MainForm.h"
#include "shell/MainHotKey.h"
#include "shell/TrayIcon.h"
#include "view/Layout.h"
#include "view/LinkEdits.h"

namespace zelvane {

void TMForm::WireEditing() {
    auto* commands = new EditingCommands(*this, this);
    ConnectCommand(NEdit, [commands] { commands->NEditClick(); });
    ConnectCommand(NNewNode, [commands] { commands->NNewNodeClick(); });
    ConnectCommand(NDelect, [commands] { commands->NDelectClick(); });
    ConnectCommand(NCopy, [commands] { commands->NCopyClick(); });
    ConnectCommand(NPaste, [commands] { commands->NPasteClick(); });
    ConnectCommand(NPasteFile, [commands] { commands->NPasteFileClick(); });
    ConnectCommand(NAddFile, [commands] { commands->NAddFileClick(); });
    ConnectCommand(NBrowse, [commands] { commands->NBrowseClick(); });
    ConnectCommand(NConfig, [commands] { commands->NCfgClick(); });
    NConfig->setEnabled(true);
    // Paste is offered only while the copied node is a node of the open map.
    connect(NodeMenu, &QMenu::aboutToShow, commands,
            [this] { NPaste->setEnabled(CopiedNodeIsValid(state_)); });
    commands->AcceptDrops(*NodeGrid);
}

void TMForm::MapChanged() { Relayout(state_, *this); }

bool TMForm::CellAt(const QPoint& gridPos, int& col, int& row) const {
    return NodeGrid->CellAt(gridPos, col, row);
}

void TMForm::ShowStatus(const QString& text) { StatusPanel->setText(text); }

void TMForm::SetPasteEnabled(bool enabled) { NPaste->setEnabled(enabled); }

void TMForm::ChangeHotKey(std::uint16_t hotKey) {
    UnregisterMainHotKey(*this);
    settings_.HotKey = hotKey;
    RegisterMainHotKey(*this);
}

void TMForm::ColoursChanged() { NodeGrid->update(); }

void TMForm::ApplySettings() {
    // The grid takes the line colour, the column width and its size from the settings.
    NodeGrid->ApplyGeometry();
    PlaceGrid();
    ApplyShowTray(*this);
    Relayout(state_, *this);
}

}  // namespace zelvane
