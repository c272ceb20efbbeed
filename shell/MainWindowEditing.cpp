// The window as the host of its dialogs and editing commands, and the node
// menu's editing items connected to those commands.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "editing/EditingCommands.h"
#include "grid/NodeGridWidget.h"
#include "shell/MainHotKey.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "view/Layout.h"
#include "view/LinkEdits.h"

namespace zelvane {

void MainWindow::WireEditing() {
    auto* commands = new EditingCommands(*this, this);
    ConnectCommand(ui_.editAttributesAction, [commands] { commands->EditAttributes(); });
    ConnectCommand(ui_.newNodeAction, [commands] { commands->NewNode(); });
    ConnectCommand(ui_.newFatherAction, [commands] { commands->NewNode(true); });
    ConnectCommand(ui_.deleteLinkAction, [commands] { commands->DeleteLink(); });
    ConnectCommand(ui_.copyNodeAction, [commands] { commands->CopyNode(); });
    ConnectCommand(ui_.pasteNodeAction, [commands] { commands->PasteNode(); });
    ConnectCommand(ui_.pasteFileAction, [commands] { commands->PasteFile(); });
    ConnectCommand(ui_.addFileAction, [commands] { commands->AddFile(); });
    ConnectCommand(ui_.browseFolderAction, [commands] { commands->BrowseAttachFolder(); });
    ConnectCommand(ui_.settingsAction, [commands] { commands->EditSettings(); });
    ui_.settingsAction->setEnabled(true);
    // Paste is offered only while the copied node is a node of the open map.
    connect(ui_.nodeMenu, &QMenu::aboutToShow, commands,
            [this] { ui_.pasteNodeAction->setEnabled(CopiedNodeIsValid(state_)); });
    commands->AcceptDrops(*ui_.grid);
}

void MainWindow::MapChanged() { Relayout(state_, *this); }

bool MainWindow::CellAt(const QPoint& gridPos, int& col, int& row) const {
    return ui_.grid->CellAt(gridPos, col, row);
}

void MainWindow::ShowStatus(const QString& text) { ui_.statusText->setText(text); }

void MainWindow::SetPasteEnabled(bool enabled) { ui_.pasteNodeAction->setEnabled(enabled); }

void MainWindow::ChangeHotKey(std::uint16_t hotKey) {
    UnregisterMainHotKey(*this);
    settings_.HotKey = hotKey;
    RegisterMainHotKey(*this);
}

void MainWindow::ColoursChanged() { ui_.grid->update(); }

void MainWindow::ApplySettings() {
    // The grid takes the line colour, the column width and its size from the settings.
    ui_.grid->ApplyGeometry();
    PlaceGrid();
    ApplyShowTray(*this);
    Relayout(state_, *this);
}

}  // namespace zelvane
