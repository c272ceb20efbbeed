/*
 * Shows the "恢复备份" dialog, which lists backups with their time, node count and size and lets the
 * user pick one to restore. Rows are added in the order of the given vector and sorting is never
 * turned on, so the row index that Chosen returns is an index into that same vector. Restore, or a
 * double-click on a row, accepts the dialog; Cancel rejects it.
 */
#include "dialogs/BackupDialog.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/PlaceWidget.h"

namespace zelvane {
namespace {

// Example: 512 gives "512 字节" and 1536 gives "1.5 KB". Everything from 1024 bytes up is shown in
// KB with one decimal place, however large.
QString SizeText(unsigned long long bytes) {
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
}

}  // namespace

BackupDialog::BackupDialog(const std::vector<Backup>& backups, QWidget* owner) : QDialog(owner) {
    SetUpDialog(*this, "BackupDialog", QStringLiteral("恢复备份"), 400, 260);
    auto* hint =
        new QLabel(backups.empty() ? QStringLiteral("这个地图还没有备份。")
                                   : QStringLiteral("选择要恢复的版本（当前地图会先存入备份）："),
                   this);
    hint->setGeometry(12, 8, 376, 17);
    BackupList = Place(new QTreeWidget(this), "BackupList", 12, 30, 376, 186);
    BackupList->setAccessibleName(QStringLiteral("备份"));
    BackupList->setHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("节点数"), QStringLiteral("大小")});
    BackupList->setRootIsDecorated(false);
    BackupList->setColumnWidth(0, 180);
    BackupList->setColumnWidth(1, 80);
    for (const Backup& b : backups) {
        const QString time =
            QDateTime::fromSecsSinceEpoch(b.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        auto* row = new QTreeWidgetItem(
            {time, b.nodes < 0 ? QStringLiteral("?") : QString::number(b.nodes), SizeText(b.size)});
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        BackupList->addTopLevelItem(row);
    }
    RestoreButton =
        Place(new QPushButton(QStringLiteral("恢复"), this), "RestoreButton", 232, 226, 75, 25);
    CancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "CancelButton", 313, 226, 75, 25);
    RestoreButton->setDefault(true);
    RestoreButton->setEnabled(!backups.empty());
    // The first row is preselected, so Restore works without a click.
    if (!backups.empty()) BackupList->setCurrentItem(BackupList->topLevelItem(0));
    connect(RestoreButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click makes the clicked row current and accepts it.
    connect(BackupList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Returns -1 when the dialog was cancelled or no row is current; otherwise it returns the row's
// index in the backups vector.
int BackupDialog::Chosen() const {
    if (result() != QDialog::Accepted || !BackupList->currentItem()) return -1;
    return BackupList->indexOfTopLevelItem(BackupList->currentItem());
}

}  // namespace zelvane
