/*
 * Commands the window runs on the selected node: editing its attributes, making a node, deleting a
 * link, copying and pasting a node, and attaching a file from the clipboard, a file dialog or a
 * drop onto the grid. Each dialog runs inside an EditScope on the map state, labelled for that
 * command. DeleteLink commits its own scope and tells the host the map changed. The three ways of
 * adding a file share dropFile_ and pasteFromFile_: each sets both, then ShowPasteDialog reads
 * them. A drop only sets them, and the dialog opens later from the event loop.
 */
#include "editing/EditingCommands.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRadioButton>
#include <QWidget>

#include "dialogs/AttributeDialog.h"
#include "dialogs/Confirm.h"
#include "dialogs/EditorHost.h"
#include "dialogs/PasteDialog.h"
#include "dialogs/Prompts.h"
#include "dialogs/SettingsDialog.h"
#include "platform/ClipboardFiles.h"
#include "platform/ShellOpen.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"
#include "view/LinkEdits.h"
#include "view/Undo.h"

namespace zelvane {
namespace {

const QString kAllFilesFilter = QStringLiteral("所有文件 (*)");

// QFile::encodeName gives the path in the local file-name encoding, and FromNativePath turns those
// native bytes into the form the map keeps paths in.
std::string NativeToBytes(const QString& path) {
    return FromNativePath(QFile::encodeName(path).toStdString());
}

// True when the drag carries at least one file; drags of anything else are refused with it.
bool OffersFiles(const QMimeData* data) {
    std::vector<std::string> files;
    AppendMimeDataFiles(data, files);
    return !files.empty();
}

}  // namespace

EditingCommands::EditingCommands(EditorHost& host, QObject* parent)
    : QObject(parent), host_(host) {}

std::string EditingCommands::RelativeFolder() const {
    // A map keeps its files relative to its own folder; without a map file,
    // the program's folder.
    if (!host_.Config().FileName.empty()) return host_.AttachmentFolders().front();
    // With no map file, programDir_ takes the place of the application's directory when it is set.
    return NativeToBytes(programDir_.isEmpty() ? QCoreApplication::applicationDirPath()
                                               : programDir_);
}

void EditingCommands::EditAttributes() {
    const int sel = host_.State().grid.SelNode;
    if (!IsNodeOfMap(host_.State().Nodes(), sel)) return;
    AttributeDialog dialog(host_);
    dialog.FillFrom(sel);
    EditScope undoable(host_.State(), "编辑属性");
    host_.Ask().RunDialog(dialog);
}

void EditingCommands::NewNode(bool asFather) {
    if (!IsNodeOfMap(host_.State().Nodes(), host_.State().grid.SelNode)) return;
    AttributeDialog dialog(host_);
    dialog.PrepareNew();
    if (asFather) dialog.Controls().fatherChoice->setChecked(true);
    EditScope undoable(host_.State(), "新建节点");
    host_.Ask().RunDialog(dialog);
}

void EditingCommands::DeleteLink() {
    if (!ConfirmOkCancel(host_.Ask(), host_.DialogOwner(), QStringLiteral("删除此链接？"))) return;
    EditScope undoable(host_.State(), "删除链接");
    UnlinkSelectedCell(host_.State());
    undoable.Commit();
    host_.MapChanged();
}

void EditingCommands::CopyNode() {
    // SelNode is stored as it is, even 0; Paste is enabled only when CopiedNodeIsValid accepts the
    // stored node.
    host_.State().CopiedNode = Word(host_.State().grid.SelNode);
    host_.SetPasteEnabled(CopiedNodeIsValid(host_.State()));
}

void EditingCommands::PasteNode() {
    MapState& state = host_.State();
    if (!CopiedNodeIsValid(state)) {
        // The copied node belonged to a map that is no longer open.
        host_.SetPasteEnabled(false);
        host_.ShowStatus(QStringLiteral("没有可粘贴的节点，请先复制节点"));
        return;
    }
    // A node pasted onto itself is refused before the dialog opens.
    if (state.grid.SelNode == state.CopiedNode) {
        host_.Ask().Warning(QStringLiteral("请不要粘贴到节点本身！"));
        return;
    }
    // Cleared so that a file left from an earlier drop or file paste is not handed to this paste's
    // dialog.
    pasteFromFile_ = false;
    ShowPasteDialog();
}

void EditingCommands::ShowPasteDialog() {
    if (!IsNodeOfMap(host_.State().Nodes(), host_.State().grid.SelNode)) return;
    PasteDialog dialog(host_, pasteFromFile_ ? &dropFile_ : nullptr,
                       pasteFromFile_ ? RelativeFolder() : std::string());
    EditScope undoable(host_.State(), pasteFromFile_ ? "添加文件" : "粘贴");
    host_.Ask().RunDialog(dialog);
}

void EditingCommands::PasteFile() {
    std::vector<std::string> files;
    GetClipboardFiles(files);
    // Only the first file is used, and an empty first path counts as no file at all.
    if (files.empty() || files.front().empty()) {
        host_.ShowStatus(QStringLiteral("剪贴板中没有文件"));
        return;
    }
    dropFile_ = files.front();
    pasteFromFile_ = true;
    ShowPasteDialog();
}

void EditingCommands::AddFile() {
    const QString chosen = host_.Ask().OpenFileName(kAllFilesFilter);
    if (chosen.isEmpty()) return;
    dropFile_ = NativeToBytes(chosen);
    pasteFromFile_ = true;
    ShowPasteDialog();
}

void EditingCommands::BrowseAttachFolder() {
    const int sel = host_.State().grid.SelNode;
    if (!IsNodeOfMap(host_.State().Nodes(), sel)) return;
    const std::string folder = GetAttachFolder(
        ResolveAttachment(host_.State().Nodes().Items[sel].Attach, host_.AttachmentFolders()));
    if (folder.empty()) {
        host_.ShowStatus(QStringLiteral("附件不是已有的文件或目录，无法浏览"));
        return;
    }
    host_.OpenInShell(folder);
}

void EditingCommands::EditSettings() {
    SettingsDialog dialog(host_);
    host_.Ask().RunDialog(dialog);
}

bool EditingCommands::DropFiles(const std::vector<std::string>& files, const QPoint& gridPos) {
    if (files.empty() || files.front().empty()) return false;
    GridState& g = host_.State().grid;
    int col, row;
    // The drop selects the node under the cursor before anything is checked, so a refused drop
    // still changes the selection; outside every cell SelNode becomes 0 and the drop is refused.
    g.SelNode = host_.CellAt(gridPos, col, row) ? g.CellNode[col][row] : 0;
    if (!IsNodeOfMap(host_.State().Nodes(), g.SelNode)) return false;
    dropFile_ = files.front();
    pasteFromFile_ = true;
    return true;
}

bool EditingCommands::eventFilter(QObject* watched, QEvent* event) {
    // grid_ stays null until AcceptDrops, so until then every event passes through untouched, as
    // do events of any other object.
    if (!grid_ || watched != grid_) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            // Returning true after ignore keeps the grid itself from seeing drags that carry no
            // files or cannot be copied.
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
                // Queued, the dialog runs only after this filter has returned and the drop has
                // been answered; host_.Guarded wraps the call.
                QMetaObject::invokeMethod(
                    this, [this] { host_.Guarded([this] { ShowPasteDialog(); }); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return false;
    }
}

// Drops reach the grid only after this call, which also names the one widget eventFilter handles.
void EditingCommands::AcceptDrops(QWidget& grid) {
    grid_ = &grid;
    grid.setAcceptDrops(true);
    grid.installEventFilter(this);
}

}  // namespace zelvane
