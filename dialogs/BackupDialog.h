// "恢复备份": the kept versions of the open map, newest first, with their
// time, node count and size; "恢复" picks one.
#pragma once

#include <QDialog>
#include <vector>

#include "store/BackupStore.h"

class QPushButton;
class QTreeWidget;

namespace zelvane {

class BackupDialog : public QDialog {
public:
    BackupDialog(const std::vector<Backup>& backups, QWidget* owner);
    // The row chosen when the dialog was accepted; -1 otherwise.
    int Chosen() const;

    QTreeWidget* BackupList = nullptr;
    QPushButton *RestoreButton = nullptr, *CancelButton = nullptr;
};

}  // namespace zelvane
