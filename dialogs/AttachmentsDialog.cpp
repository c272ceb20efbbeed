/*
 * Runs the "检查附件" dialog. It lists the nodes whose attachment file or folder cannot be found. It
 * can search a chosen folder for moved files and relink them, and it can rewrite attachment paths
 * as relative or absolute. The attachment folders are taken from the host once, at construction,
 * and every action uses that same list. Each action ends in Refresh, which recomputes missing_
 * from the current map, so the list, the summary and the enabled state of RelinkButton always
 * follow the map. Edits to the map go through the exchange functions and are followed by
 * host_.MapChanged only when something actually changed.
 */
#include "dialogs/AttachmentsDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/EditorHost.h"
#include "dialogs/ExchangeFiles.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "exchange/Attachments.h"
#include "exchange/OpenMapEdits.h"
#include "platform/QtText.h"
#include "view/MapState.h"

namespace zelvane {
namespace {

const QString kAttachmentsCaption = QStringLiteral("检查附件");

// Builds the node's name from its map bytes and wraps it in Chinese quotes. `node` indexes Items
// directly, so it must be a valid index.
QString NodeText(const TNodes& map, Word node) {
    return QStringLiteral("“%1”").arg(GbToQString(map.Items[node].Name));
}

// `head` and the nodes, one a line; nothing for none.
QString Section(const TNodes& map, const QString& head, const std::vector<Word>& nodes) {
    if (nodes.empty()) return {};
    QString text = head;
    for (Word node : nodes) text += u'\n' + NodeText(map, node);
    // The trailing newline lets several sections be appended one after another; Relink trims the
    // last one before showing the report.
    return text + u'\n';
}

}  // namespace

// folders_.front() is read below for the tooltip, so the host must supply at least one folder.
AttachmentsDialog::AttachmentsDialog(EditorHost& host)
    : QDialog(host.DialogOwner()), host_(host), folders_(host.AttachmentFolders()) {
    SetUpDialog(*this, "AttachmentsDialog", kAttachmentsCaption, 520, 300);
    Summary = Place(new QLabel(this), "Summary", 12, 8, 496, 34);
    Summary->setWordWrap(true);
    MissingList = Place(new QTreeWidget(this), "MissingList", 12, 46, 496, 206);
    MissingList->setAccessibleName(QStringLiteral("附件丢失的节点"));
    MissingList->setHeaderLabels({QStringLiteral("节点"), QStringLiteral("附件")});
    MissingList->setRootIsDecorated(false);
    MissingList->setColumnWidth(0, 150);
    auto button = [this](const char* caption, const char* name, int x, int w) {
        return Place(new QPushButton(QString::fromUtf8(caption), this), name, x, 264, w, 25);
    };
    RelinkButton = button("重新查找…", "RelinkButton", 12, 90);
    RelativeButton = button("改为相对路径", "RelativeButton", 108, 100);
    AbsoluteButton = button("改为绝对路径", "AbsoluteButton", 214, 100);
    CloseButton = button("关闭", "CloseButton", 433, 75);
    RelativeButton->setToolTip(
        QStringLiteral("相对于地图所在的文件夹“%1”或它的上一级文件夹保存附件路径")
            .arg(GbToQString(folders_.front())));
    AbsoluteButton->setToolTip(QStringLiteral("把相对的附件路径改成完整路径"));
    connect(RelinkButton, &QPushButton::clicked, this, [this] { Relink(); });
    connect(RelativeButton, &QPushButton::clicked, this, [this] { StoreRelative(true); });
    connect(AbsoluteButton, &QPushButton::clicked, this, [this] { StoreRelative(false); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the list and the summary before the dialog is first shown.
    Refresh();
}

void AttachmentsDialog::Refresh() {
    const TNodes& map = host_.State().Nodes();
    // missing_ is also the set of nodes that Relink searches for, so it has to be recomputed after
    // every change.
    missing_ = MissingAttachments(map, folders_);
    MissingList->clear();
    for (Word node : missing_) {
        auto* row = new QTreeWidgetItem(
            {GbToQString(map.Items[node].Name), GbToQString(map.Items[node].Attach)});
        // The tooltip shows the whole path when the attachment column is too narrow to show all of
        // it.
        row->setToolTip(1, row->text(1));
        MissingList->addTopLevelItem(row);
    }
    Summary->setText(missing_.empty()
                         ? QStringLiteral("所有附件的文件和文件夹都在。")
                         : QStringLiteral("有%1个节点的附件找不到了。“重新查找…”在您选择的文件夹"
                                          "里按名称找回移动过的文件。")
                               .arg(missing_.size()));
    // Searching only makes sense while something is missing.
    RelinkButton->setEnabled(!missing_.empty());
}

void AttachmentsDialog::Relink() {
    const QString folder = host_.Ask().FolderName(QStringLiteral("在哪个文件夹里查找移动过的附件"));
    // An empty answer ends the action without searching or changing anything.
    if (folder.isEmpty()) return;
    MapState& state = host_.State();
    RelinkSearch search;
    {
        // The busy cursor is scoped to the search alone, so it is gone before the report box
        // opens.
        BusyCursor busy;
        search = SearchMoved(state.Nodes(), missing_, QStringToGb(folder), folders_);
    }
    if (!search.found.empty()) {
        // The relinks are applied first so that the report below reads the names from the updated
        // map.
        RelinkInOpenMap(state, search.found);
        host_.MapChanged();
    }
    const TNodes& map = state.Nodes();
    QString report;
    if (!search.found.empty()) {
        report = QStringLiteral("找到并重新链接了%1个（可以撤销）：").arg(search.found.size());
        for (const zelvane::Relink& r : search.found)
            report += u'\n' + NodeText(map, r.node) + QStringLiteral(" → ") + GbToQString(r.attach);
        report += u'\n';
    }
    // Example: 1 found, 0 ambiguous, 2 not found. The report gets the relinked line with its new
    // path, the ambiguous section is empty, and the not-found header is followed by two names.
    const QString ambiguous = QString::number(search.ambiguous.size());
    const QString notFound = QString::number(search.notFound.size());
    report += Section(map, QStringLiteral("有%1个找到了多个同名的文件，没有改动：").arg(ambiguous),
                      search.ambiguous);
    report += Section(map, QStringLiteral("有%1个在“%2”里没有找到：").arg(notFound, folder),
                      search.notFound);
    // trimmed drops the newline that ends the last section.
    host_.Ask().Inform(kAttachmentsCaption, report.trimmed());
    // Relinked nodes drop out of the list because missing_ is recomputed here.
    Refresh();
}

void AttachmentsDialog::StoreRelative(bool relative) {
    const int changed = RewriteAttachmentsInOpenMap(
        host_.State(), folders_, relative ? PathStyle::Relative : PathStyle::Absolute);
    // An unchanged map is not marked as changed, and the status message says that nothing needed
    // rewriting.
    if (changed > 0) host_.MapChanged();
    host_.ShowStatus(changed == 0
                         ? QStringLiteral("没有需要改写的附件路径。")
                         : QStringLiteral("改写了%1个附件路径（可以撤销）。").arg(changed));
    Refresh();
}

}  // namespace zelvane
