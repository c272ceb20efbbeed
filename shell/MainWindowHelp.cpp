// The Help menu: the read-me, the forum and the About box.
#include <QDir>

#include "dialogs/AboutDialog.h"
#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"
#include "shell/MainWindow.h"

namespace zelvane {

void MainWindow::OpenReadme() {
    // The working directory at the moment of the click, as the read-me lies beside the program.
    const QString path = paths_ ? ResourceFile(kReadmeName) : QDir::current().filePath(kReadmeName);
    const auto result = ShellOpen(QStringToGb(path), {}, {}, launcher_);
    if (!result.ok) prompts_->Error(result.error);
}

void MainWindow::OpenForum() {
    const auto result = ShellOpen(QStringToGb(kForumAddress), {}, {}, launcher_);
    if (!result.ok) prompts_->Error(result.error);
}

void MainWindow::ShowAbout() {
    AboutDialog about(state_.Nodes().Count, launcher_, *prompts_, this);
    prompts_->RunDialog(about);
}

}  // namespace zelvane
