// The document commands of the Start menu: New, Open, compaction and Exit,
// with the save question they share with the closing of the window.
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include "dialogs/AppInfo.h"
#include "dialogs/NewForm.h"
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "shell/MainForm.h"
#include "store/Compaction.h"
#include "view/History.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// Days since 1899-12-30 in local time, the fraction being the time of day.
double NowAsDays() {
    // Reads the clock once, so the date and the time of day come from the same instant. For
    // example, 1900-01-01 at 06:00 gives 2 days plus 21600000 / 86400000 = 0.25, so 2.25.
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

void TMForm::WireCommands() {
    // Each handler runs under Guarded, so an exception shows the error box and ends only that
    // command. The inner lambda copies the member pointer because it outlives this call.
    auto command = [this](QAction* item, void (TMForm::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    command(NNewFile1, &TMForm::NNewFileClick);
    command(NOpenfile, &TMForm::NOpenfileClick);
    command(NReduce, &TMForm::NReduceClick);
    command(NExit, &TMForm::NExitClick);
    command(NReadme, &TMForm::NReadmeClick);
    command(Nforum, &TMForm::NforumClick);
    command(NAbout, &TMForm::NAboutClick);
}

// Cancel on the question and cancelling the file dialog are reported apart (Cancelled versus
// DialogCancelled), so callers can go on unsaved after the second. The dialog starts from the
// current FileName. savedPath is written only on the way to Saved.
TMForm::SaveOutcome TMForm::AskToSave(std::string& savedPath) {
    switch (prompts_->AskYesNoCancel(kSaveQuestion)) {
        case Answer::Cancel: return SaveOutcome::Cancelled;
        case Answer::No: return SaveOutcome::No;
        case Answer::Yes: break;
    }
    const QString chosen = prompts_->SaveFileName(GbToQString(settings_.FileName), kMapFilter);
    if (chosen.isEmpty()) return SaveOutcome::DialogCancelled;
    savedPath = QStringToGb(chosen);
    SaveMapTo(savedPath);  // a failure ends the command here
    return SaveOutcome::Saved;
}

void TMForm::NNewFileClick() {
    // The dialog lives on the stack for the length of RunDialog. Its NameAccepted signal builds
    // the new map under Guarded while the dialog is still open.
    TNForm dialog(this);
    connect(&dialog, &TNForm::NameAccepted, this,
            [this](const QString& name) { Guarded([&] { CreateNewMap(name); }); });
    prompts_->RunDialog(dialog);
}

void TMForm::CreateNewMap(const QString& name) {
    // The open map is dropped unsaved, as New always does.
    TNodes& nodes = state_.Nodes();
    // Slot 0 serves as the blank node: every slot from 1 to kMaxNodes is overwritten with it
    // before node 1 becomes the only node and the root.
    for (int i = 1; i <= kMaxNodes; ++i) nodes.Items[i] = nodes.Items[0];
    ResetHistory(state_.history);
    nodes.Items[1].Time = NowAsDays();
    nodes.Items[1].Name = QStringToGb(name);
    nodes.Count = 1;
    nodes.Root = 1;
    state_.CopiedNode = 0;  // it named a node of the dropped map
    Modified = true;
    // The name becomes a file name relative to no folder, so "Notes" gives "Notes.zelv". Modified
    // set above makes leaving this map ask the save question.
    settings_.FileName = QStringToGb(name) + ".zelv";
    ShowInCentre(state_, 1, *this);
    SetCaptionFor(GbToQString(settings_.FileName));
}

void TMForm::NOpenfileClick() {
    bool answeredNo = false;
    // With no file name the map is left without any question. An unmodified map with a file is
    // saved silently before the open dialog.
    if (!settings_.FileName.empty()) {
        if (!Modified) {
            SaveMapTo(settings_.FileName);
        } else {
            std::string savedPath;
            switch (AskToSave(savedPath)) {
                case SaveOutcome::Cancelled: return;
                case SaveOutcome::Saved:
                    settings_.FileName = savedPath;
                    Modified = false;
                    break;
                case SaveOutcome::No: answeredNo = true; break;
                case SaveOutcome::DialogCancelled: break;
            }
        }
    }
    // Cancelling here keeps the current map, even if it was saved above.
    const QString chosen = prompts_->OpenFileName(kMapFilter);
    if (chosen.isEmpty()) return;
    const std::string fileName = QStringToGb(chosen);
    LoadMapFromFile(fileName);  // on error the open map stays as it was
    settings_.FileName = fileName;
    // Modified is cleared only after a successful load and only when the user answered No. After
    // DialogCancelled it keeps its old value.
    if (answeredNo) Modified = false;
    ShowInCentre(state_, state_.Nodes().Root, *this);
    SetCaptionFor(GbToQString(FileTitle(settings_.FileName)));
}

void TMForm::NExitClick() {
    // No and a cancelled file dialog both fall through to EndApplication, so the program ends
    // without saving.
    if (Modified) {
        std::string savedPath;
        const SaveOutcome outcome = AskToSave(savedPath);
        if (outcome == SaveOutcome::Cancelled) return;
        if (outcome == SaveOutcome::Saved) settings_.FileName = savedPath;
    } else if (!settings_.FileName.empty()) {
        SaveMapTo(settings_.FileName);
    }
    EndApplication();
}

void TMForm::EndApplication() {
    exiting_ = true;  // the close query does not run again
    close();
    // QCoreApplication::quit is called only while an event loop runs; before exec, close alone
    // ends the window.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::quit();
}

void TMForm::NReduceClick() {
    // Compact gets the copied node's number by pointer, so it may change that number along with
    // the nodes. When compaction is refused, the view is left as it was; otherwise the report is
    // shown and the view returns to the root.
    const CompactionResult result = Compact(state_.Nodes(), &state_.CopiedNode);
    const QString caption = QString::fromUtf8(kCompactionCaption);
    if (result.refused) {
        prompts_->Inform(caption, QString::fromUtf8(kCompactionRefusedText));
        return;
    }
    prompts_->Inform(caption, QString::fromStdString(CompactionReportText(result)));
    RootClick(state_, *this);
}

}  // namespace zelvane
