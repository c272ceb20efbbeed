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
#include "settings/PathRules.h"
#include "shell/MainForm.h"
#include "view/Navigation.h"
#include "view/Search.h"

namespace zelvane {

void TMForm::WireGrid() {
    // Grid presses and the four tool buttons run under Guarded. Hovering and the context-menu
    // request are connected directly.
    connect(NodeGrid, &NodeGridWidget::CellPressed, this,
            [this](Qt::MouseButton b, int x) { Guarded([&] { NodeGridMouseDown(b, x); }); });
    connect(NodeGrid, &NodeGridWidget::CellHovered, this, [this] { NodeGridMouseMove(); });
    connect(NodeGrid, &NodeGridWidget::ContextMenuWanted, this,
            [this](const QPoint& pos) { ShowNodeMenu(pos); });

    // The command is copied into each connection's lambda, so the temporary std::function may go
    // once click returns.
    auto click = [this](QToolButton* button, std::function<void()> command) {
        connect(button, &QToolButton::clicked, this, [this, command] { Guarded(command); });
    };
    click(RootButton, [this] { RootClick(state_, *this); });
    click(backButton, [this] { BackClick(state_, *this); });
    click(ForwardButton, [this] { ForwardClick(state_, *this); });
    click(SwitchButton, [this] { SwitchButtonClick(); });

    ConnectCommand(NSetroot, [this] { SetRootClick(state_); });
    ConnectCommand(N3, [this] { MoveAwayClick(state_, *this); });
    ConnectCommand(N4, [this] { MoveCloserClick(state_, *this); });

    // Every keystroke updates the search state unguarded. Enter runs the search on the text
    // converted to map bytes, under Guarded.
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchTextChanged(state_); });
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
        Guarded([this] { SearchEnter(state_, QStringToGb(SearchEdit->text()), *this); });
    });
}

void TMForm::ConnectCommand(QAction* item, std::function<void()> command) {
    connect(item, &QAction::triggered, this, [this, command] { Guarded(command); });
    // An item leaves unbuilt_ the first time it is connected and is enabled then. A later connect
    // finds nothing to erase and leaves its state alone. Paste stays disabled, because the node
    // menu's aboutToShow and the node key decide it from the copied node.
    if (unbuilt_.erase(item) > 0 && item != NPaste) item->setEnabled(true);
}

// Only exceptions derived from std::exception are caught; their what() text is shown as UTF-8.
// Anything else passes on to the caller.
bool TMForm::Guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        prompts_->Error(QString::fromUtf8(e.what()));
    }
    return false;
}

void TMForm::NodeGridMouseDown(Qt::MouseButton button, int xInCell) {
    const GridState& g = state_.grid;
    if (button == Qt::RightButton) {
        // The right press picks the popup before ShowNodeMenu runs. A null menu means a right
        // press off a node shows nothing.
        PopupMenu = HoldsNode(g.SelNode) ? NodeMenu : nullptr;
        if (PopupMenu) UpdateNodeMenu();
    }
    if (button != Qt::LeftButton || !HoldsNode(g.SelNode)) return;
    const TNode& node = state_.Nodes().Items[g.SelNode];
    // Only the rightmost kRunAreaWidth pixels of a node with an attachment run it. With a column
    // 120 wide and a run area of 20, x from 100 up runs it, and anything left of that navigates.
    if (xInCell >= NodeGrid->ColumnWidth() - kRunAreaWidth && !node.Attach.empty()) {
        RunAttachment(node);  // the view and the history stay as they are
        return;
    }
    GoToSelected(state_, *this);
}

void TMForm::UpdateNodeMenu() {
    const GridState& g = state_.grid;
    // The centre cell of the chain row cannot be deleted. Items still in unbuilt_ stay disabled
    // whatever the cell.
    const bool centre = g.SelCol == kCentreCol && g.SelRow == kChainRow;
    auto ready = [this](QAction* item) { return unbuilt_.count(item) == 0; };
    NDelect->setEnabled(ready(NDelect) && !centre);
    std::vector<std::string> files;
    GetClipboardFiles(files);
    NPasteFile->setEnabled(ready(NPasteFile) && !files.empty());
}

void TMForm::ShowNodeMenu(const QPoint& globalPos) {
    if (PopupMenu) prompts_->Popup(*PopupMenu, globalPos);
}

void TMForm::RunAttachment(const TNode& node) {
    // The working folder is the attachment's folder part, separator included.
    const std::string workDir = ExtractFilePath(node.Attach, kLinuxPathRules);
    const ShellOpenResult result = ShellOpen(node.Attach, node.Param, workDir, launcher_);
    // A failed launch shows its error, yet the run sound still plays when sound is on.
    if (!result.ok) prompts_->Error(result.error);
    if (settings_.SoundOn) sound_->Play(kRunSoundPath);
}

void TMForm::NodeGridMouseMove() {
    const GridState& g = state_.grid;
    // The status bar shows the attachment of the selected cell, or is emptied when that cell holds
    // no node.
    const int n = g.CellNode[g.SelCol][g.SelRow];
    StatusPanel->setText(HoldsNode(n) ? GbToQString(state_.Nodes().Items[n].Attach) : QString());
}

void TMForm::RepaintGrid() {
    NodeGrid->AttachInfo().Clear();  // a relayout asks the shell afresh
    NodeGrid->update();
}

void TMForm::PlayRefreshSound() {
    if (settings_.SoundOn) sound_->Play(kRefreshSoundPath);
}

void TMForm::SetNoteCaption(const std::string& noteBytes) { lblNote->setText(GbToQString(noteBytes)); }

void TMForm::SetBackForwardEnabled(bool back, bool forward) {
    backButton->setEnabled(back);
    ForwardButton->setEnabled(forward);
}

void TMForm::Warning(std::string_view text) {
    // A string_view need not end in a null, so its length is passed explicitly.
    prompts_->Warning(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

}  // namespace zelvane
