#include "editing/EditingCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>

#include "editing/AttribForm.h"
#include "editing/Confirm.h"
#include "editing/LinkEdits.h"
#include "editing/PasteForm.h"
#include "platform/ClipboardFiles.h"
#include "platform/ShellOpen.h"
#include "settings/CfgForm.h"
#include "settings/PathHelpers.h"
#include "shell/MainForm.h"
#include "shell/Prompts.h"
#include "view/Layout.h"
#include "view/NodeGridWidget.h"

namespace zelvane {
namespace {

const QString kAllFilesFilter = QStringLiteral("所有文件 (*)");

std::string NativeToBytes(const QString& path) {
    return FromNativePath(QFile::encodeName(path).toStdString());
}

bool OffersFiles(const QMimeData* data) {
    std::vector<std::string> files;
    AppendMimeDataFiles(data, files);
    return !files.empty();
}

}  // namespace

EditingCommands::EditingCommands(TMForm& form) : QObject(&form), form_(form) {}

std::string EditingCommands::ProgramDirBytes() const {
    return NativeToBytes(ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : ProgramDir);
}

void EditingCommands::Status(const QString& text) { form_.StatusPanel->setText(text); }

void EditingCommands::NEditClick() {
    const int sel = form_.State().grid.SelNode;
    if (!IsNodeOfMap(form_.State().Nodes(), sel)) return;
    TAForm dialog(form_);
    dialog.FillFrom(sel);
    form_.Ask().RunDialog(dialog);
}

void EditingCommands::NNewNodeClick(bool asFather) {
    if (!IsNodeOfMap(form_.State().Nodes(), form_.State().grid.SelNode)) return;
    TAForm dialog(form_);
    dialog.PrepareNew();
    if (asFather) dialog.rbFather->setChecked(true);
    form_.Ask().RunDialog(dialog);
}

void EditingCommands::NDelectClick() {
    if (!ConfirmOkCancel(form_.Ask(), &form_, QStringLiteral("删除此链接？"))) return;
    UnlinkSelectedCell(form_.State());
    Relayout(form_.State(), form_);
}

void EditingCommands::NCopyClick() {
    form_.State().CopiedNode = Word(form_.State().grid.SelNode);
    form_.NPaste->setEnabled(CopiedNodeIsValid(form_.State()));
}

void EditingCommands::NPasteClick() {
    MapState& state = form_.State();
    if (!CopiedNodeIsValid(state)) {
        // The copied node belonged to a map that is no longer open.
        form_.NPaste->setEnabled(false);
        Status(QStringLiteral("没有可粘贴的节点，请先复制节点"));
        return;
    }
    if (state.grid.SelNode == state.CopiedNode) {
        form_.Ask().Warning(QStringLiteral("请不要粘贴到节点本身！"));
        return;
    }
    PasteFromFile = false;
    ShowPasteDialog();
}

void EditingCommands::ShowPasteDialog() {
    if (!IsNodeOfMap(form_.State().Nodes(), form_.State().grid.SelNode)) return;
    TPForm dialog(form_, *this);
    form_.Ask().RunDialog(dialog);
}

void EditingCommands::NPasteFileClick() {
    std::vector<std::string> files;
    GetClipboardFiles(files);
    if (files.empty() || files.front().empty()) {
        Status(QStringLiteral("剪贴板中没有文件"));
        return;
    }
    DropFile = files.front();
    PasteFromFile = true;
    ShowPasteDialog();
}

void EditingCommands::NAddFileClick() {
    const QString chosen = form_.Ask().OpenFileName(kAllFilesFilter);
    if (chosen.isEmpty()) return;
    DropFile = NativeToBytes(chosen);
    PasteFromFile = true;
    ShowPasteDialog();
}

void EditingCommands::NBrowseClick() {
    const int sel = form_.State().grid.SelNode;
    if (!IsNodeOfMap(form_.State().Nodes(), sel)) return;
    const std::string folder = GetAttachFolder(form_.State().Nodes().Items[sel].Attach);
    if (folder.empty()) {
        Status(QStringLiteral("附件不是已有的文件或目录，无法浏览"));
        return;
    }
    const ShellOpenResult result = ShellOpen(folder, {}, {}, form_.Launcher());
    if (!result.ok) form_.Ask().Error(result.error);
}

void EditingCommands::NCfgClick() {
    TCfgForm dialog(form_);
    form_.Ask().RunDialog(dialog);
}

bool EditingCommands::DropFiles(const std::vector<std::string>& files, const QPoint& gridPos) {
    if (files.empty() || files.front().empty()) return false;
    GridState& g = form_.State().grid;
    int col, row;
    g.SelNode = form_.NodeGrid->CellAt(gridPos, col, row) ? g.CellNode[col][row] : 0;
    if (!IsNodeOfMap(form_.State().Nodes(), g.SelNode)) return false;
    DropFile = files.front();
    PasteFromFile = true;
    return true;
}

bool EditingCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_.NodeGrid) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!OffersFiles(e->mimeData()) || !(e->possibleActions() & Qt::CopyAction)) {
                e->ignore();
                return true;
            }
            // Copy, never move: the file stays where it is.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            std::vector<std::string> files;
            AppendMimeDataFiles(e->mimeData(), files);
            e->setDropAction(Qt::CopyAction);
            e->accept();
            const bool place = DropFiles(files, e->position().toPoint());
            // The drop is finished before the dialog opens, so the file manager is not kept
            // waiting.
            if (place) {
                QMetaObject::invokeMethod(
                    this, [this] { form_.Guarded([this] { ShowPasteDialog(); }); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return false;
    }
}

EditingCommands* InstallEditingCommands(TMForm& form) {
    auto* commands = new EditingCommands(form);
    form.ConnectCommand(form.NEdit, [commands] { commands->NEditClick(); });
    form.ConnectCommand(form.NNewNode, [commands] { commands->NNewNodeClick(); });
    form.ConnectCommand(form.NNewFather, [commands] { commands->NNewNodeClick(true); });
    form.ConnectCommand(form.NDelect, [commands] { commands->NDelectClick(); });
    form.ConnectCommand(form.NCopy, [commands] { commands->NCopyClick(); });
    form.ConnectCommand(form.NPaste, [commands] { commands->NPasteClick(); });
    form.ConnectCommand(form.NPasteFile, [commands] { commands->NPasteFileClick(); });
    form.ConnectCommand(form.NAddFile, [commands] { commands->NAddFileClick(); });
    form.ConnectCommand(form.NBrowse, [commands] { commands->NBrowseClick(); });
    form.ConnectCommand(form.NConfig, [commands] { commands->NCfgClick(); });
    form.NConfig->setEnabled(true);
    // Paste is offered only while the copied node is a node of the open map.
    QObject::connect(form.NodeMenu, &QMenu::aboutToShow, commands,
                     [&form] { form.NPaste->setEnabled(CopiedNodeIsValid(form.State())); });
    form.NodeGrid->setAcceptDrops(true);
    form.NodeGrid->installEventFilter(commands);
    return commands;
}

}  // namespace zelvane
