// Opening attachments, folders and addresses through the desktop, and what
// the user is told when that fails.
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"
#include "shell/MainWindow.h"

namespace zelvane {

void MainWindow::OpenInShell(const std::string& target, const std::string& params,
                             const std::string& workDir) {
    // Late failures come from the event loop; none once the window is gone.
    const ShellOpenResult now = ShellOpen(
        target, params, workDir, launcher_,
        [this](const ShellOpenResult& late) { ReportLaunchFailure(late); }, this);
    if (!now.ok) ReportLaunchFailure(now);
}

void MainWindow::ReportLaunchFailure(const ShellOpenResult& failure) {
    if (!prompts_->LaunchFailed(failure) || failure.folder.isEmpty()) return;
    const ShellOpenResult folder = ShellOpen(
        QStringToGb(failure.folder), {}, {}, launcher_,
        [this](const ShellOpenResult& late) { prompts_->Error(late.error); }, this);
    if (!folder.ok) prompts_->Error(folder.error);
}

}  // namespace zelvane
