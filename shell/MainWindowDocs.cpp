// The document commands of the Start menu: New, Open, compaction and Exit,
// with the save question they share with the closing of the window.
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>

#include "dialogs/AppInfo.h"
#include "dialogs/NewMapDialog.h"
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "shell/MainWindow.h"
#include "store/Compaction.h"
#include "view/History.h"
#include "view/Navigation.h"
#include "view/Undo.h"

namespace zelvane {
namespace {

// Days since 1899-12-30 in local time, the fraction being the time of day.
double NowAsDays() {
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

void MainWindow::WireCommands() {
    auto command = [this](QAction* item, void (MainWindow::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    command(ui_.newMapAction, &MainWindow::NewMap);
    command(ui_.openMapAction, &MainWindow::OpenMap);
    command(ui_.compactAction, &MainWindow::CompactMap);
    command(ui_.restoreBackupAction, &MainWindow::RestoreFromBackup);
    command(ui_.exitAction, &MainWindow::ExitProgram);
    command(ui_.readmeAction, &MainWindow::OpenReadme);
    command(ui_.forumAction, &MainWindow::OpenForum);
    command(ui_.aboutAction, &MainWindow::ShowAbout);
}

MainWindow::SaveOutcome MainWindow::AskToSave(std::string& savedPath) {
    const std::string newMapName = settings_.FileName;  // its recovery copy goes once decided
    const Answer answer = prompts_->AskYesNoCancel(kSaveQuestion);
    if (quiet_) return SaveOutcome::Cancelled;  // the session ended while the box was open
    switch (answer) {
        case Answer::Cancel:
            return SaveOutcome::Cancelled;
        case Answer::No:
            DropRecoveryCopy(newMapName);
            return SaveOutcome::No;
        case Answer::Yes:
            break;
    }
    const QString chosen = prompts_->SaveFileName(GbToQString(settings_.FileName), kMapFilter);
    if (chosen.isEmpty()) return SaveOutcome::DialogCancelled;
    // A failure offers a way out; staying ends the command here.
    if (!SaveWithWayOut(QStringToGb(chosen), false)) return SaveOutcome::Cancelled;
    DropRecoveryCopy(newMapName);
    savedPath = settings_.FileName;
    return SaveOutcome::Saved;
}

void MainWindow::NewMap() {
    NewMapDialog dialog(this);
    connect(&dialog, &NewMapDialog::NameAccepted, this,
            [this](const QString& name) { Guarded([&] { CreateNewMap(name); }); });
    connect(&dialog, &NewMapDialog::NameRefused, this,
            [this](const QString& why) { prompts_->Warning(why); });
    prompts_->RunDialog(dialog);
}

void MainWindow::CreateNewMap(const QString& name) {
    const KeepingPause pause = PauseKeeping();
    // A map loaded from a file is saved first, as Open does; staying keeps it.
    if (!modified_ && !LeaveMap()) return;
    TNodes& nodes = state_.Nodes();
    for (int i = 1; i <= kMaxNodes; ++i) nodes.Items[i] = nodes.Items[0];
    ResetHistory(state_.history);
    nodes.Items[1].Time = NowAsDays();
    nodes.Items[1].Name = QStringToGb(name);
    nodes.Count = 1;
    nodes.Root = 1;
    state_.CopiedNode = 0;  // it named a node of the map left
    state_.undo.Clear();
    ForgetRecentNodes(state_);
    mapFile_ = {};
    modified_ = true;
    settings_.FileName = QStringToGb(name) + ".zelv";
    // Installed, the map is remembered by its full path, so that a start
    // from any folder finds it again.
    if (paths_)
        settings_.FileName = AbsoluteMapPath(settings_.FileName, QDir::currentPath().toStdString());
    ShowInCentre(state_, 1, *this);
    SetCaptionFor(name + QStringLiteral(".zelv"));  // the file's name, not where it will be
}

void MainWindow::OpenMap() { OpenMapFrom({}); }

void MainWindow::OpenMapPath(const QString& path) {
    Guarded([&] { OpenMapFrom(path); });
}

// Open: the map left is saved (or the user is asked), then `path`, or the
// file chosen in the open dialog when it is empty, is opened.
void MainWindow::OpenMapFrom(const QString& path) {
    const KeepingPause pause = PauseKeeping();
    bool answeredNo = false;
    if (!settings_.FileName.empty()) {
        if (!modified_) {
            if (!LeaveMap()) return;
        } else {
            std::string savedPath;
            switch (AskToSave(savedPath)) {
                case SaveOutcome::Cancelled:
                    return;
                case SaveOutcome::Saved:
                    settings_.FileName = savedPath;
                    modified_ = false;
                    break;
                case SaveOutcome::No:
                    answeredNo = true;
                    break;
                case SaveOutcome::DialogCancelled:
                    break;
            }
        }
    }
    const QString chosen = path.isEmpty() ? prompts_->OpenFileName(kMapFilter) : path;
    if (chosen.isEmpty()) return;
    const std::string fileName = QStringToGb(chosen);
    LoadMapFromFile(fileName);  // on error the open map stays as it was
    settings_.FileName = fileName;
    if (answeredNo) modified_ = false;
    ShowInCentre(state_, state_.Nodes().Root, *this);
    SetCaptionFor(GbToQString(FileTitle(settings_.FileName)));
}

void MainWindow::ExitProgram() {
    const KeepingPause pause = PauseKeeping();
    if (modified_) {
        std::string savedPath;
        const SaveOutcome outcome = AskToSave(savedPath);
        if (outcome == SaveOutcome::Cancelled) return;
        if (outcome == SaveOutcome::Saved) settings_.FileName = savedPath;
    } else if (!LeaveMap()) {
        return;
    }
    EndApplication();
}

void MainWindow::EndApplication() {
    exiting_ = true;  // the close query does not run again
    mapLeft_ = true;
    close();
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::quit();
}

void MainWindow::CompactMap() {
    EditScope undoable(state_, "压缩数据", true);
    const CompactionResult result = Compact(state_.Nodes(), &state_.CopiedNode);
    const QString caption = QString::fromUtf8(kCompactionCaption);
    if (result.refused) {
        prompts_->Inform(caption, QString::fromUtf8(kCompactionRefusedText));
        return;
    }
    ForgetRecentNodes(state_);  // the numbers now name other nodes
    prompts_->Inform(caption, QString::fromStdString(CompactionReportText(result)));
    RootClick(state_, *this);
}

}  // namespace zelvane
