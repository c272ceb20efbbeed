// Saving the map when it is left, with a way out of every failure, and the
// backups of the open map.
#include <QAction>
#include <QLabel>
#include <QTreeWidget>

#include "dialogs/AppInfo.h"
#include "dialogs/BackupDialog.h"
#include "dialogs/Prompts.h"
#include "document/MapDocument.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/XdgDirs.h"
#include "shell/MainWindow.h"
#include "store/CheckedSave.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// Titles the box that asks what to do when the file changed on disk, and the note after both
// versions are kept.
const QString kChangedCaption = QStringLiteral("地图文件已被修改");
const QString kSaveFailedCaption = QStringLiteral("保存失败");
const QString kUnsavedCaption = QStringLiteral("未保存");

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

}  // namespace

// With no map open there is nothing to save, so leaving always succeeds; otherwise the map goes
// through a checked save under its own file name.
bool MainWindow::LeaveMap() {
    if (!doc_->HasMap()) return true;
    return SaveWithWayOut(doc_->FileName(), true);
}

// Returns true once the map is saved, kept beside its file, or left as a recovery copy, and false
// when the window should stay open. Each failure asks the user, may switch `way` or `name`, and
// loops to try again.
bool MainWindow::SaveWithWayOut(std::string name, bool checked) {
    enum class Way { Checked, Plain, Overwrite, Beside } way = checked ? Way::Checked : Way::Plain;
    const std::uint64_t mapId = doc_->MapId();
    // A "retry" answer changes nothing, so the next pass repeats the same way of saving.
    while (true) {
        // Another map was opened while a box was open: the answer was not about it.
        if (doc_->MapId() != mapId) return false;
        try {
            zelvane::SaveOutcome outcome;
            switch (way) {
                case Way::Checked:
                    // The checked save is the one that can throw FileChangedError, when the file
                    // on disk no longer matches what the map was read from.
                    outcome = doc_->Save();
                    break;
                case Way::Overwrite:
                    outcome = doc_->SaveOverwriting();
                    break;
                case Way::Plain:
                    outcome = doc_->SaveAs(name);  // a name the user chose: no check
                    break;
                // Neither file is overwritten: the window's map gets a new name beside the
                // original, and that counts as a successful leave.
                case Way::Beside: {
                    const std::string beside = doc_->SaveBeside();
                    prompts_->Inform(
                        kChangedCaption,
                        QStringLiteral("两个版本都已保留：\n其他程序写入的“%1”没有改动，"
                                       "窗口里的地图另存为“%2”。")
                            .arg(Utf8(FullPath(ToNativePath(doc_->FileName()))),
                                 Utf8(FullPath(beside))));
                    return true;
                }
            }
            TellSaveNotes(outcome.theirsKeptAt, outcome.backupFailure, true);
            return true;
        } catch (const FileChangedError& e) {
            // Answers map by button index: 0 keeps both, 1 loads the other version, 2 overwrites,
            // and a negative value (box dismissed) stays.
            const int choice = prompts_->Choose(
                kChangedCaption, Utf8(e.what()) + QStringLiteral("\n\n窗口里的地图要怎样保存？"),
                {QStringLiteral("都保留(&B)"), QStringLiteral("载入另一版本(&L)"),
                 QStringLiteral("覆盖(&O)")});
            if (quiet_) return false;  // the session ended while the box was open
            if (choice == 0) way = Way::Beside;
            if (choice == 2) way = Way::Overwrite;
            // After loading the other version the window stays open, so the user can see what they
            // now have.
            if (choice == 1) LoadOtherVersion();
            if (choice == 1 || choice < 0) return false;
        } catch (const FileError& e) {
            const int choice =
                prompts_->Choose(kSaveFailedCaption, WithFullStop(Utf8(e.what())),
                                 {QStringLiteral("重试(&R)"), QStringLiteral("另存为(&S)…"),
                                  QStringLiteral("不保存离开(&D)")});
            if (choice < 0 || quiet_) return false;
            // When "save as" is cancelled (empty name), the name and way stay as they were, so the
            // loop simply retries.
            if (choice == 1) {
                const QString chosen = prompts_->SaveFileName(GbToQString(name), kMapFilter);
                if (!chosen.isEmpty()) {
                    name = QStringToGb(chosen);
                    way = Way::Plain;
                }
            }
            if (choice == 2) return LeaveUnsaved();
        }
    }
}

// Returns true only when a recovery copy was actually written; `copy` holds its path for the
// message.
bool MainWindow::LeaveUnsaved() {
    std::string copy;
    const bool kept = Guarded([&] { copy = doc_->KeepAsRecoveryCopy(); });
    if (!kept) return false;  // not even a copy: the window stays open with the map
    prompts_->Inform(
        kUnsavedCaption,
        QStringLiteral("地图没有保存，已留作恢复副本：\n%1\n下次启动时可以恢复。").arg(Utf8(copy)));
    return true;
}

void MainWindow::LoadOtherVersion() {
    // The map of the window is not thrown away: it joins the backups.
    LoadReport report;
    doc_->ReloadFromDisk(&report);
    ShowRepairs(report);
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowStatus(QStringLiteral("已载入其他程序保存的版本；窗口里原来的地图已存入备份。"));
}

void MainWindow::RestoreFromBackup() {
    const QString caption = QStringLiteral("恢复备份");
    if (!doc_->HasMap() || doc_->IsNew()) {
        prompts_->Inform(caption, QStringLiteral("当前地图还没有保存成文件，没有备份。"));
        return;
    }
    // The pause lasts until this method returns, covering both the dialog and the restore.
    const KeepingPause pause = PauseKeeping();
    const std::uint64_t mapId = doc_->MapId();
    const std::vector<Backup> kept = doc_->BackupList();
    BackupDialog form(kept, this);
    prompts_->RunDialog(form);
    const int chosen = form.Chosen();
    // Another map opened while the list was shown: its backups were not chosen.
    if (chosen < 0 || doc_->MapId() != mapId) return;
    // Other open dialogs of this window are rejected, since they were about the map before the
    // restore; the backup form itself is kept.
    CloseMapDialogs(&form);
    // `chosen` indexes the same `kept` list the dialog was built from, so the row and the backup
    // match.
    const zelvane::SaveOutcome outcome = doc_->RestoreBackup(kept[chosen]);
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowStatus(
        QStringLiteral("已恢复 %1 的备份。").arg(form.BackupList->topLevelItem(chosen)->text(0)));
    TellSaveNotes(outcome.theirsKeptAt, outcome.backupFailure, true);
}

}  // namespace zelvane
