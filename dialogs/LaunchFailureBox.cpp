/*
 * Shows a modal critical message box for an attachment that failed to open. The box offers a
 * folder button only when the failure names a folder, and reports whether that button was the one
 * clicked.
 */
#include "dialogs/LaunchFailureBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "dialogs/AppInfo.h"
#include "platform/ShellOpen.h"

namespace zelvane {

bool ShowLaunchFailure(QWidget* owner, const ShellOpenResult& failure) {
    QMessageBox box(QMessageBox::Critical, kErrorCaption,
                    QStringLiteral("无法打开“%1”。").arg(failure.target), QMessageBox::NoButton,
                    owner);
    box.setObjectName(QStringLiteral("LaunchFailureBox"));
    box.setInformativeText(QStringLiteral("原因：%1。").arg(failure.reason));
    // Stays null when there is no folder, so the result below is false.
    QPushButton* folder = nullptr;
    if (!failure.folder.isEmpty()) {
        folder = box.addButton(QStringLiteral("打开所在文件夹"), QMessageBox::ActionRole);
        folder->setObjectName(QStringLiteral("OpenFolderButton"));
        folder->setToolTip(failure.folder);
    }
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Esc counts as "确定", so closing the box with Esc returns false.
    box.setEscapeButton(ok);
    box.exec();
    return folder && box.clickedButton() == folder;
}

}  // namespace zelvane
