// Prompt saving in the window, the quiet save when the session ends, and the
// recovery copies offered at start.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "dialogs/Prompts.h"
#include "platform/QtSaveHost.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "settings/XdgDirs.h"
#include "shell/MainHotKey.h"
#include "shell/MainWindow.h"
#include "store/FileError.h"
#include "document/MapDocument.h"
#include "store/SessionNotice.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

const QString kRecoveryCaption = QStringLiteral("恢复未保存的地图");
const QString kAutoSaveCaption = QStringLiteral("自动保存");

// Both paths are shown in full and in native form, so the user can find the untouched file and the
// saved copy.
QString KeptBesideText(const std::string& original, const std::string& beside) {
    return QStringLiteral("地图文件“%1”已被其他程序修改，没有覆盖它；窗口里的地图已另存为“%2”。")
        .arg(NativePathText(FullPath(original)), NativePathText(FullPath(beside)));
}

// This one file is written by LeaveNoticeOrComplain and read back by ShowNoticeLeft at the next
// start.
std::string NoticePath() { return ProgramFolderIn(XdgStateHome()) + "/notice.txt"; }

// Used where no box can be shown, or as a record beside one; it writes to standard error.
void Complain(const char* what, const std::string& why) {
    std::fprintf(stderr, "zelvane: %s: %s\n", what, why.c_str());
}

// The text has at most two lines, one for each non-empty input. With both inputs empty the text is
// empty, and callers take that to mean there is nothing to tell.
QString SaveNotesText(const std::string& mapPath, const std::string& theirsKeptAt,
                      const std::string& backupFailure) {
    QStringList lines;
    if (!theirsKeptAt.empty())
        lines << QStringLiteral("地图文件“%1”里的另一个版本没有被覆盖掉，已另存为“%2”。")
                     .arg(NativePathText(FullPath(mapPath)), NativePathText(FullPath(theirsKeptAt)));
    if (!backupFailure.empty())
        lines << QStringLiteral("地图的旧版本没能备份：%1。地图照常保存了。").arg(QString::fromUtf8(backupFailure));
    return lines.join(u'\n');
}

// It never throws. If the notice cannot be written, the text's failure goes to standard error
// instead.
void LeaveNoticeOrComplain(const QString& text) {
    try {  // said at the next start
        LeaveNotice(NoticePath(), text.toStdString());
    } catch (const std::exception& e) {
        Complain("the notice for the next start could not be written", e.what());
    }
}

}  // namespace

// Recovery copies go under the XDG state home and backups under the XDG data home.
DocumentFolders MainWindow::DocumentFoldersOfUser() {
    return {ProgramFolderIn(XdgStateHome()) + "/recovery",
            ProgramFolderIn(XdgDataHome()) + "/backups"};
}

// Save-host wake-ups drive the document's Tick. Results of prompt saves come back through
// PromptSaved. Each file-name change is copied into settings_, so the settings written at exit
// name the file the map is in now.
void MainWindow::WireKeeping() {
    saveHost_->onWake = [this] { doc_->Tick(); };
    doc_->onPromptSaved = [this](const PromptSaveResult& r) { PromptSaved(r); };
    doc_->onFileNameChanged = [this] { settings_.FileName = doc_->FileName(); };
}

// Reports the document's IsNew flag.
bool MainWindow::IsModified() const { return doc_->IsNew(); }

const KnownFile& MainWindow::MapFile() const { return doc_->File(); }

// Once the session has gone quiet, edits no longer start prompt saves.
void MainWindow::MapMayHaveChanged() {
    if (!quiet_) doc_->Changed();
}

// The returned KeepingPause resumes keeping in its destructor. Commands hold it as a local for
// their whole run, so no save can run under a dialog they open.
MainWindow::KeepingPause MainWindow::PauseKeeping() {
    doc_->PauseKeeping();  // waits for the save that runs
    return {this};
}

// Keeping is not resumed after the map has been left or the session has gone quiet.
MainWindow::KeepingPause::~KeepingPause() {
    if (window->mapLeft_ || window->quiet_) return;
    // Whatever the command left unsaved is saved again; an unchanged map is not written.
    window->doc_->ResumeKeeping();
}

void MainWindow::TellSaveNotes(std::string theirsKeptAt, const std::string& backupFailure, bool now,
                               bool staying) {
    if (!theirsKeptAt.empty()) Complain("another program's version was kept as", theirsKeptAt);
    // A file of another program's version that the document can take as a conflict file is merged
    // by the arrival retry rather than told. Clearing theirsKeptAt keeps it out of the text below.
    if (!theirsKeptAt.empty() && staying && !quiet_ && doc_->TakesAsConflictFile(theirsKeptAt)) {
        // Merged in as soon as no dialog is open; a box only if it cannot be.
        setBesideBySave_.insert(std::filesystem::path(theirsKeptAt).filename().string());
        arrivalRetry_->start(0);
        theirsKeptAt.clear();
    }
    const QString text = SaveNotesText(ToNativePath(doc_->FileName()), theirsKeptAt, backupFailure);
    if (text.isEmpty()) return;
    if (!backupFailure.empty()) Complain("older versions could not be kept", backupFailure);
    // In a quiet session the text goes to the notice file for the next start. Otherwise the status
    // line gets its last line. The box is shown at once only when now is set.
    if (quiet_) return LeaveNoticeOrComplain(text);
    ShowStatus(text.section(u'\n', -1));
    if (now) return prompts_->Inform(kAutoSaveCaption, text);
    // Posted: the result may arrive in the middle of another command.
    QTimer::singleShot(0, this, [this, text] {
        // quiet_ is checked again because the session may end before the posted call runs.
        if (quiet_) return LeaveNoticeOrComplain(text);
        prompts_->Inform(kAutoSaveCaption, text);
    });
}

// The status line changes at once. The box is posted and is dropped if the session has gone quiet
// by then.
void MainWindow::TellKeptBesideBySave(const std::string& path) {
    const QString text = SaveNotesText(ToNativePath(doc_->FileName()), path, {});
    ShowStatus(text);
    QTimer::singleShot(0, this, [this, text] {
        if (!quiet_) prompts_->Inform(kAutoSaveCaption, text);
    });
}

// The notes are handled first, then at most one of two messages. told points at that message's
// once-only flag: two failed saves update the status line twice but show the box once.
void MainWindow::PromptSaved(const PromptSaveResult& result) {
    TellSaveNotes(result.theirsKeptAt, result.backupFailure, false, true);
    QString text;
    bool* told = nullptr;
    if (!result.keptBesidePath.empty()) {
        // The document follows the map to the copy beside once this returns.
        const std::string original = ToNativePath(doc_->FileName());
        // This returns before the caption changes, so a quiet session changes nothing on screen.
        if (quiet_) return;  // the session ends: nothing more on the screen
        SetCaptionFor(GbToQString(FileTitle(FromNativePath(result.keptBesidePath))));
        text = KeptBesideText(original, result.keptBesidePath);
        told = &toldKeptBoth_;
    } else if (!result.ok && !quiet_) {
        text = QStringLiteral("地图没能自动保存：%1。30 秒后再试；关闭时会再询问。")
                   .arg(QString::fromUtf8(result.error));
        told = &toldSaveFailed_;
    } else {
        return;
    }
    ShowStatus(text);
    if (*told) return;
    *told = true;
    // Posted: the result may arrive in the middle of another command.
    QTimer::singleShot(0, this, [this, text] {
        if (!quiet_) prompts_->Inform(kAutoSaveCaption, text);
    });
}

// The original path is read before saving, because a save beside moves the document's file name.
// Each outcome is written as a notice, to standard error, or both, since no box can be shown now.
void MainWindow::SaveQuietly() {
    using Where = QuietSaveResult::Where;
    const std::string original = ToNativePath(doc_->FileName());
    const QuietSaveResult result = doc_->SaveQuietly();  // the settings follow a map kept beside
    TellSaveNotes(result.theirsKeptAt, result.backupFailure, false);  // quiet_: at the next start
    LeaveMergeNotice();
    if (result.where == Where::Beside) {
        LeaveNoticeOrComplain(KeptBesideText(original, result.path));
        Complain("the map file was changed by another program; the map was saved beside it",
                 result.path);
    } else if (result.where == Where::File && !result.error.empty()) {
        LeaveNoticeOrComplain(QStringLiteral("新地图没能留作恢复副本（%1），已保存为“%2”。")
                                  .arg(QString::fromUtf8(result.error).trimmed(),
                                       NativePathText(FullPath(result.path))));
        Complain("the new map could not be kept as a recovery copy; saved as", result.path);
    } else if (result.where == Where::Recovery) {
        Complain("the map was kept as a recovery copy", result.path);
        if (!result.error.empty()) Complain("its file refused it", result.error);
    } else if (result.where == Where::Lost) {
        Complain("the map could not be saved", result.error);
    }
}

// quiet_ makes a second call return at once, and destroyed_ keeps the hot key and settings steps
// to one run. The hot key is unregistered only while the display is still there.
void MainWindow::EndSession(bool displayGone) {
    if (quiet_) return;
    quiet_ = true;
    exiting_ = true;  // a close that follows asks nothing
    if (!mapLeft_) SaveQuietly();
    if (destroyed_) return;
    destroyed_ = true;
    if (!displayGone) UnregisterMainHotKey(*this);
    try {
        SaveExitSettingsTo(settings_, paths_.settingsFile);
    } catch (const std::exception& e) {
        Complain("the settings could not be written", e.what());
    }
}

// quiet_ is set for the save, so its notes go to the notice file instead of boxes. It is then
// cleared, so the session goes on and a later EndSession still runs in full.
void MainWindow::SaveForSessionManager() {
    if (quiet_ || mapLeft_) return;
    quiet_ = true;
    SaveQuietly();
    try {
        SaveExitSettingsTo(settings_, paths_.settingsFile);
    } catch (const std::exception& e) {
        Complain("the settings could not be written", e.what());
    }
    quiet_ = false;
}

// Trimming lets a notice of only whitespace count as none. The box is posted so that it follows
// the start-up steps under way.
void MainWindow::ShowNoticeLeft() {
    const QString text = QString::fromUtf8(TakeNotice(NoticePath())).trimmed();
    if (text.isEmpty()) return;
    ShowStatus(text.section(u'\n', -1));
    QTimer::singleShot(0, this, [this, text] { prompts_->Inform(kAutoSaveCaption, text); });
}

// Each copy is offered in turn. savedAtNs is in nanoseconds, so dividing by 1,000,000 gives
// milliseconds: 1,700,000,000,000,000,000 ns becomes 1,700,000,000,000 ms. A successful recovery
// ends the loop and returns true. Any answer other than 0 or 1 postpones the copy, and so does 0
// when Recover fails.
bool MainWindow::OfferRecovery() {
    for (const RecoveryCopy& copy : doc_->RecoveryOffers()) {
        const QString when = QDateTime::fromMSecsSinceEpoch(copy.savedAtNs / 1000000)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString text =
            QStringLiteral(
                "恢复未保存的地图？\n\n%1\n%2 保存的副本，%3 个节点。\n%4\n取消：下次启动时再问。")
                .arg(GbToQString(copy.info.name), when)
                .arg(copy.count)
                .arg(copy.info.madeByNew
                         ? QStringLiteral("这张新地图还没有保存成文件。")
                         : QStringLiteral("比地图文件“%1”新。").arg(NativePathText(copy.info.path)));
        const int choice = prompts_->Choose(
            kRecoveryCaption, text, {QStringLiteral("恢复(&R)"), QStringLiteral("放弃(&D)")});
        if (choice == 0 && Recover(copy)) return true;
        if (choice == 1) {
            Guarded([&] { doc_->DeclineRecovery(copy); });
        } else {
            doc_->PostponeRecovery(copy);  // asked again at the next start
        }
    }
    return false;
}

// A failed recovery shows its error through Guarded and returns false. After a success the view is
// centred on the root, and the save notes are told with staying set.
bool MainWindow::Recover(const RecoveryCopy& copy) {
    zelvane::SaveOutcome outcome;
    if (!Guarded([&] { outcome = doc_->Recover(copy); })) return false;
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowMapCaption();
    ShowStatus(QStringLiteral("已恢复未保存的地图。"));
    TellSaveNotes(outcome.theirsKeptAt, outcome.backupFailure, false, true);
    return true;
}

}  // namespace zelvane
