// The map view in the window: pointer, node menu, navigation buttons, search,
// and the user-interface steps of every relayout.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <vector>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "grid/NodeGridWidget.h"
#include "platform/ClipboardFiles.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"
#include "platform/SoundPlayer.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathRules.h"
#include "shell/ElidedLabel.h"
#include "shell/MainWindow.h"
#include "view/Navigation.h"
#include "view/Search.h"

namespace zelvane {

// Cell presses run inside Guarded, so an exception becomes an error box instead of leaving the
// slot; hover and context-menu requests are not guarded. The buttons and the three node-menu items
// below are wrapped the same way.
void MainWindow::WireGrid() {
    connect(ui_.grid, &NodeGridWidget::CellPressed, this,
            [this](Qt::MouseButton b, int x) { Guarded([&] { GridPressed(b, x); }); });
    connect(ui_.grid, &NodeGridWidget::CellHovered, this, [this] { GridHovered(); });
    connect(ui_.grid, &NodeGridWidget::ContextMenuWanted, this,
            [this](const QPoint& pos) { ShowNodeMenu(pos); });

    auto click = [this](QToolButton* button, std::function<void()> command) {
        connect(button, &QToolButton::clicked, this, [this, command] { Guarded(command); });
    };
    click(ui_.rootButton, [this] { RootClick(state_, *this); });
    click(ui_.backButton, [this] { BackClick(state_, *this); });
    click(ui_.forwardButton, [this] { ForwardClick(state_, *this); });
    click(ui_.centreButton, [this] { ToggleCentreView(); });

    // ConnectCommand also enables each item that was still waiting in unbuilt_.
    ConnectCommand(ui_.setRootAction, [this] { SetRootClick(state_); });
    ConnectCommand(ui_.moveAwayAction, [this] { MoveAwayClick(state_, *this); });
    ConnectCommand(ui_.moveCloserAction, [this] { MoveCloserClick(state_, *this); });
}

// An item is enabled only the first time it is connected, when it leaves unbuilt_. The paste-node
// item is left as it is, because the node menu's aboutToShow sets it from CopiedNodeIsValid.
void MainWindow::ConnectCommand(QAction* item, std::function<void()> command) {
    connect(item, &QAction::triggered, this, [this, command] { Guarded(command); });
    if (unbuilt_.erase(item) > 0 && item != ui_.pasteNodeAction) item->setEnabled(true);
}

// Only std::exception is caught: its what() is shown as an error and false is returned. Callers
// such as CreateNewMap and Recover use the result to stop their command.
bool MainWindow::Guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        prompts_->Error(QString::fromUtf8(e.what()));
    }
    return false;
}

// A right press picks the menu that ShowNodeMenu will pop up: the node menu when the selected cell
// holds a node, otherwise none, so nothing appears over an empty cell. Only a left press on a node
// goes on from here.
void MainWindow::GridPressed(Qt::MouseButton button, int xInCell) {
    const GridState& g = state_.grid;
    if (button == Qt::RightButton) {
        popupMenu_ = HoldsNode(g.SelNode) ? ui_.nodeMenu : nullptr;
        if (popupMenu_) UpdateNodeMenu();
    }
    if (button != Qt::LeftButton || !HoldsNode(g.SelNode)) return;
    const TNode& node = state_.Nodes().Items[g.SelNode];
    // The run area is the rightmost kRunAreaWidth pixels of the column. With a column 120 wide and
    // kRunAreaWidth 20, a press at x 100 or more runs the attachment, but only if the node has
    // one.
    if (xInCell >= ui_.grid->ColumnWidth() - kRunAreaWidth && !node.Attach.empty()) {
        RunAttachment(node);  // the view and the history stay as they are
        return;
    }
    GoToSelected(state_, *this);
    // The node now under the pointer, as a pointer move would show it.
    GridHovered();
}

// The node menu is refreshed before each right-click popup. Items still in unbuilt_ stay disabled.
// The centre cell of the chain row has no link to delete, and the clipboard is read afresh each
// time.
void MainWindow::UpdateNodeMenu() {
    const GridState& g = state_.grid;
    const bool centre = g.SelCol == kCentreCol && g.SelRow == kChainRow;
    auto ready = [this](QAction* item) { return unbuilt_.count(item) == 0; };
    ui_.deleteLinkAction->setEnabled(ready(ui_.deleteLinkAction) && !centre);
    std::vector<std::string> files;
    GetClipboardFiles(files);
    ui_.pasteFileAction->setEnabled(ready(ui_.pasteFileAction) && !files.empty());
}

void MainWindow::ShowNodeMenu(const QPoint& globalPos) {
    if (popupMenu_) prompts_->Popup(*popupMenu_, globalPos);
}

// The attachment is resolved against the current attachment folders before it is opened. The sound
// plays only when sound is on in the settings.
void MainWindow::RunAttachment(const TNode& node) {
    const std::string target = ResolveAttachment(node.Attach, AttachmentFolders());
    // The working folder is the attachment's folder part, separator included.
    const std::string workDir = ExtractFilePath(target, kLinuxPathRules);
    OpenInShell(target, node.Param, workDir);
    if (settings_.SoundOn) sound_->Play(ResourceFile(kRunSoundPath));
}

// The status line shows the attachment text of the node in the selected cell, or is cleared when
// that cell holds no node.
void MainWindow::GridHovered() {
    const GridState& g = state_.grid;
    const int n = g.CellNode[g.SelCol][g.SelRow];
    ui_.statusText->setText(HoldsNode(n) ? GbToQString(state_.Nodes().Items[n].Attach) : QString());
}

// The folders are set before Relaid so that the repaint uses the ones that apply now.
void MainWindow::RepaintGrid() {
    // A relayout asks the shell afresh, and follows opening another map.
    ui_.grid->AttachInfo().SetFolders(AttachmentFolders());
    ui_.grid->Relaid();
    MapMayHaveChanged();  // a relayout follows every edit and every reordering click
}

void MainWindow::PlayRefreshSound() {
    if (settings_.SoundOn) sound_->Play(ResourceFile(kRefreshSoundPath));
}

void MainWindow::SetNoteCaption(const std::string& noteBytes) {
    ui_.noteLabel->setText(GbToQString(noteBytes));
}

void MainWindow::SetBackForwardEnabled(bool back, bool forward) {
    ui_.backButton->setEnabled(back);
    ui_.forwardButton->setEnabled(forward);
}

// The size is passed explicitly, so the view need not be null-terminated.
void MainWindow::Warning(std::string_view text) {
    prompts_->Warning(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

}  // namespace zelvane
