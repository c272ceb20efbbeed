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
#include "document/MapDocument.h"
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
    const std::uint64_t mapId = doc_->MapId();
    const Answer answer = prompts_->AskYesNoCancel(kSaveQuestion);
    if (quiet_) return SaveOutcome::Cancelled;  // the session ended while the box was open
    // Another map was opened while the box was open: the answer was not about it.
    if (doc_->MapId() != mapId) return SaveOutcome::Cancelled;
    switch (answer) {
        case Answer::Cancel:
            return SaveOutcome::Cancelled;
        case Answer::No:
            doc_->Discard();  // its recovery copy goes
            return SaveOutcome::No;
        case Answer::Yes:
            break;
    }
    const QString chosen = prompts_->SaveFileName(GbToQString(doc_->FileName()), kMapFilter);
    if (chosen.isEmpty() || doc_->MapId() != mapId) return SaveOutcome::DialogCancelled;
    // A failure offers a way out; staying ends the command here.
    if (!SaveWithWayOut(QStringToGb(chosen), false)) return SaveOutcome::Cancelled;
    savedPath = doc_->FileName();
    return SaveOutcome::Saved;
}

void MainWindow::NewMap() {
    NewMapDialog dialog(this);
    connect(&dialog, &NewMapDialog::NameAccepted, this,
            [this, &dialog](const QString& name) {
                Guarded([&] {
                    // A dialog of the map left (under this one) does not outlive it.
                    CloseMapDialogs(&dialog);
                    CreateNewMap(name);
                });
            });
    connect(&dialog, &NewMapDialog::NameRefused, this,
            [this](const QString& why) { prompts_->Warning(why); });
    prompts_->RunDialog(dialog);
}

void MainWindow::CreateNewMap(const QString& name) {
    const KeepingPause pause = PauseKeeping();
    // A map loaded from a file is saved first, as Open does; staying keeps it.
    // A new map stays a recovery copy, offered at the next start, with the
    // edits prompt saving has not reached yet.
    if (doc_->IsNew() ? !Guarded([&] { doc_->KeepAsRecoveryCopy(); }) : !LeaveMap()) return;
    // The map is remembered by its full path, so that a start from any
    // folder finds it again.
    const std::string fileName = AbsoluteMapPath(QStringToGb(name) + ".zelv",
                                                 QDir::currentPath().toStdString());
    doc_->MakeNew(fileName, QStringToGb(name), NowAsDays());
    ShowInCentre(state_, 1, *this);
    ShowMapCaption();
}

void MainWindow::OpenMap() { OpenMapFrom({}); }

void MainWindow::OpenMapPath(const QString& path) {
    Guarded([&] { OpenMapFrom(path); });
}

// Open: the map left is saved (or the user is asked), then `path`, or the
// file chosen in the open dialog when it is empty, is opened.
void MainWindow::OpenMapFrom(const QString& path) {
    const KeepingPause pause = PauseKeeping();
    // A dialog of the map left (attributes, paste, a question) does not outlive it.
    CloseMapDialogs();
    const std::uint64_t mapId = doc_->MapId();
    if (doc_->HasMap()) {
        if (!doc_->IsNew()) {
            if (!LeaveMap()) return;
        } else {
            std::string savedPath;
            if (AskToSave(savedPath) == SaveOutcome::Cancelled) return;
        }
    }
    const QString chosen = path.isEmpty() ? prompts_->OpenFileName(kMapFilter) : path;
    // Another map was opened while the open dialog was shown: it stays.
    if (chosen.isEmpty() || doc_->MapId() != mapId) return;
    LoadMapFromFile(QStringToGb(chosen));  // on error the open map stays as it was
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowMapCaption();
}

void MainWindow::ExitProgram() {
    const KeepingPause pause = PauseKeeping();
    if (doc_->IsNew()) {
        std::string savedPath;
        if (AskToSave(savedPath) == SaveOutcome::Cancelled) return;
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
