// Saving the map when it is left, with a way out of every failure, and the
// backups of the open map.
#include <QAction>
#include <QLabel>
#include <QTreeWidget>
#include <ctime>

#include "dialogs/AppInfo.h"
#include "dialogs/BackupDialog.h"
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/XdgDirs.h"
#include "shell/MainWindow.h"
#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "store/RecoveryStore.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

const QString kChangedCaption = QStringLiteral("地图文件已被修改");
const QString kSaveFailedCaption = QStringLiteral("保存失败");
const QString kUnsavedCaption = QStringLiteral("未保存");

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

}  // namespace

std::unique_ptr<BackupStore> MainWindow::DefaultBackups() {
    return std::make_unique<BackupStore>(ProgramFolderIn(XdgDataHome()) + "/backups");
}

bool MainWindow::LeaveMap() {
    if (settings_.FileName.empty()) return true;
    const std::string path = ToNativePath(settings_.FileName);
    if (mapFile_.path != path) mapFile_ = KnownFile{path, {}, 0};  // never read from there
    return SaveWithWayOut(settings_.FileName, true);
}

bool MainWindow::SaveWithWayOut(std::string name, bool checked) {
    enum class Way { Checked, Plain, Overwrite, Beside } way = checked ? Way::Checked : Way::Plain;
    while (true) {
        const std::string path = ToNativePath(name);
        std::string bytes;
        try {
            bytes = SerializeMap(state_.Nodes(), path);
            switch (way) {
                case Way::Checked:
                    CheckedSave(bytes, mapFile_, backups_.get());
                    break;
                case Way::Overwrite:
                    OverwriteSave(bytes, mapFile_, backups_.get());
                    break;
                case Way::Plain: {
                    KnownFile chosen{path, {}, 0};  // a name the user chose: no check
                    CheckedSave(bytes, chosen, backups_.get());
                    mapFile_ = chosen;
                    break;
                }
                case Way::Beside: {
                    const std::string beside = SaveBeside(bytes, path, std::time(nullptr));
                    prompts_->Inform(
                        kChangedCaption,
                        QStringLiteral("两个版本都已保留：\n其他程序写入的“%1”没有改动，"
                                       "窗口里的地图另存为“%2”。")
                            .arg(Utf8(FullPath(path)), Utf8(FullPath(beside))));
                    return true;
                }
            }
            settings_.FileName = name;
            modified_ = false;
            DropRecoveryCopy(name);
            return true;
        } catch (const FileChangedError& e) {
            const int choice = prompts_->Choose(
                kChangedCaption, Utf8(e.what()) + QStringLiteral("\n\n窗口里的地图要怎样保存？"),
                {QStringLiteral("都保留(&B)"), QStringLiteral("载入另一版本(&L)"),
                 QStringLiteral("覆盖(&O)")});
            if (quiet_) return false;  // the session ended while the box was open
            if (choice == 0) way = Way::Beside;
            if (choice == 2) way = Way::Overwrite;
            if (choice == 1) LoadOtherVersion(bytes);
            if (choice == 1 || choice < 0) return false;
        } catch (const FileError& e) {
            const int choice =
                prompts_->Choose(kSaveFailedCaption, WithFullStop(Utf8(e.what())),
                                 {QStringLiteral("重试(&R)"), QStringLiteral("另存为(&S)…"),
                                  QStringLiteral("不保存离开(&D)")});
            if (choice < 0 || quiet_) return false;
            if (choice == 1) {
                const QString chosen = prompts_->SaveFileName(GbToQString(name), kMapFilter);
                if (!chosen.isEmpty()) {
                    name = QStringToGb(chosen);
                    way = Way::Plain;
                }
            }
            if (choice == 2) return LeaveUnsaved(path);
        }
    }
}

bool MainWindow::LeaveUnsaved(const std::string& path) {
    RecoveryStore recovery(ProgramFolderIn(XdgStateHome()) + "/recovery");
    std::string copy;
    const bool kept = Guarded([&] {
        copy =
            recovery.Write(state_.Nodes(), {settings_.FileName, AbsoluteMapPath(path), modified_});
    });
    if (!kept) return false;  // not even a copy: the window stays open with the map
    prompts_->Inform(
        kUnsavedCaption,
        QStringLiteral("地图没有保存，已留作恢复副本：\n%1\n下次启动时可以恢复。").arg(Utf8(copy)));
    return true;
}

void MainWindow::LoadOtherVersion(const std::string& windowBytes) {
    // The map of the window is not thrown away: it joins the backups.
    if (!windowBytes.empty()) backups_->Keep(mapFile_.path, windowBytes, std::time(nullptr));
    LoadMapFromFile(settings_.FileName);
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowStatus(QStringLiteral("已载入其他程序保存的版本；窗口里原来的地图已存入备份。"));
}

void MainWindow::RestoreFromBackup() {
    const QString caption = QStringLiteral("恢复备份");
    if (settings_.FileName.empty() || modified_) {
        prompts_->Inform(caption, QStringLiteral("当前地图还没有保存成文件，没有备份。"));
        return;
    }
    const KeepingPause pause = PauseKeeping();
    const std::string path = ToNativePath(settings_.FileName);
    const std::vector<Backup> kept = backups_->List(path);
    BackupDialog form(kept, this);
    prompts_->RunDialog(form);
    const int chosen = form.Chosen();
    if (chosen < 0) return;
    // What the window holds now is kept first, then the chosen version
    // replaces the file (whose own version is kept as well) and is loaded.
    backups_->Keep(path, SerializeMap(state_.Nodes(), path), std::time(nullptr));
    if (mapFile_.path != path) mapFile_ = KnownFile{path, {}, 0};
    RestoreBackup(kept[chosen].path, mapFile_, *backups_);
    LoadMapFromFile(settings_.FileName);
    ShowInCentre(state_, state_.Nodes().Root, *this);
    ShowStatus(
        QStringLiteral("已恢复 %1 的备份。").arg(form.BackupList->topLevelItem(chosen)->text(0)));
}

}  // namespace zelvane
