// The Help menu: the read-me in its own window, the project's page and the About box.
#include "dialogs/AboutDialog.h"
#include "dialogs/Prompts.h"
#include "help/BuildInfo.h"
#include "help/HelpWindow.h"
#include "platform/QtText.h"
#include "platform/ScreenFit.h"
#include "shell/MainWindow.h"

namespace zelvane {

void MainWindow::OpenReadme() {
    // One read-me window, kept while the main window lives; shown again in front.
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(this);
        connect(helpWindow_, &HelpWindow::ExternalLinkClicked, this,
                [this](const QUrl& url) { OpenInShell(QStringToGb(url.toString())); });
        PlaceOnScreen(*helpWindow_);
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

void MainWindow::OpenForum() {
    if (!kHomePage.isEmpty()) OpenInShell(QStringToGb(kHomePage));
}

void MainWindow::ShowAbout() {
    AboutDialog about(state_.Nodes().Count, launcher_, *prompts_, this);
    prompts_->RunDialog(about);
}

}  // namespace zelvane
