// Another version of the open map arriving while the window is open: the
// file watched, what changed merged in (the user choosing where both sides
// changed one thing), and the conflict files sync engines leave beside it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "dialogs/ConflictDialog.h"
#include "dialogs/Prompts.h"
#include "document/MapDocument.h"
#include "platform/FileWatch.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "settings/XdgDirs.h"
#include "shell/MainWindow.h"
#include "store/FileError.h"
#include "store/SessionNotice.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// A file still unsettled after this many looks (about 3 s) is taken as it is.
constexpr int kUnsettledLooks = 8;
constexpr int kRetryMs = 400;

QString FileNameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return NativePathText(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The status text of an outcome, "" for nothing to say.
QString OutcomeText(const ArrivalOutcome& o) {
    QString text;
    switch (o.result) {
        case ArrivalResult::Merged:
        case ArrivalResult::Reloaded:
            text = QStringLiteral("合并了来自其他位置的 %1 处更改").arg(o.changes);
            if (o.conflictFile)
                text += QStringLiteral("（冲突文件“%1”已移入备份）").arg(FileNameOf(o.path));
            if (!o.conflicts.empty()) {
                int ours = 0;
                for (const Conflict& c : o.conflicts) ours += c.chosen == Side::Ours;
                text += QStringLiteral("；%1 处冲突，%2 处保留了本机的值，另一个版本在备份里")
                            .arg(o.conflicts.size())
                            .arg(ours);
            }
            if (!o.saveError.empty())
                text += QStringLiteral("；还没能保存：%1").arg(QString::fromUtf8(o.saveError));
            return text + QStringLiteral("。");
        case ArrivalResult::KeptBeside:
            return QStringLiteral("地图文件“%1”已被其他程序换成了无法合并的内容，没有覆盖它；"
                                  "窗口里的地图已另存为“%2”。")
                .arg(NativePathText(FullPath(o.path)), NativePathText(FullPath(o.besidePath)));
        case ArrivalResult::LeftAlone:
            if (o.reason.empty()) return {};
            return QStringLiteral("“%1”不是这张地图的版本，没有合并：%2")
                .arg(FileNameOf(o.path), QString::fromUtf8(o.reason));
        case ArrivalResult::Stale:
            return {};
    }
    return {};
}

std::string NoticeFile() { return ProgramFolderIn(XdgStateHome()) + "/notice.txt"; }

}  // namespace

void MainWindow::WireMerging() {
    watch_ = MakeFileWatch();
    watch_->onChange = [this] { LookForArrivals(); };
    arrivalRetry_ = new QTimer(this);
    arrivalRetry_->setSingleShot(true);
    connect(arrivalRetry_, &QTimer::timeout, this, [this] { LookForArrivals(); });
    // A prompt save found the file changed: looked at once the save's call is over.
    doc_->onDiskChanged = [this] { arrivalRetry_->start(0); };
    auto followName = doc_->onFileNameChanged;
    doc_->onFileNameChanged = [this, followName] {
        if (followName) followName();
        FollowMapFile();
    };
}

void MainWindow::FollowMapFile() {
    const bool watched = doc_->HasMap() && !doc_->IsNew();
    watch_->Watch(watched ? NativePathText(ToNativePath(doc_->FileName())) : QString());
    unsettledLooks_ = 0;
    if (!watched) return;
    // Conflict files left while it was closed; at a start, once the window
    // shows the map (the file's own changes reach the watch meanwhile).
    if (looksHeld_) {
        lookHeldBack_ = true;
    } else {
        arrivalRetry_->start(0);
    }
}

void MainWindow::LookForArrivals() {
    if (quiet_ || mapLeft_ || !doc_->HasMap() || doc_->IsNew()) return;
    // A dialog or menu of the map as it is now is open: its answer is applied
    // first, and the other version merged with it afterwards.
    if (lookingAtArrivals_ || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        arrivalRetry_->start(kRetryMs);
        return;
    }
    lookingAtArrivals_ = true;
    Guarded([&] {
        if (std::optional<Arrival> arrival = doc_->LookAtDisk()) {
            const bool final = ++unsettledLooks_ >= kUnsettledLooks;
            if (arrival->unsettled && !final) {
                arrivalRetry_->start(kRetryMs);  // perhaps still being written
            } else {
                unsettledLooks_ = 0;
                TakeArrival(*arrival, final);
            }
        } else {
            unsettledLooks_ = 0;
        }
        for (const Arrival& file : doc_->LookForConflictFiles()) {
            if (quiet_ || mapLeft_) break;
            const std::string seen = file.path + '\n' + std::to_string(file.read.hash);
            if (!file.preview.Merged() && !toldLeftAlone_.insert(seen).second) continue;
            TakeArrival(file, true);
        }
    });
    lookingAtArrivals_ = false;
}

void MainWindow::TakeArrival(const Arrival& arrival, bool final) {
    MergeOptions options;
    const MergeResult& preview = arrival.preview.result;
    const bool merges = arrival.preview.Merged() && (arrival.conflictFile || !arrival.noLocalEdits);
    if (merges && !preview.conflicts.empty() && preview.map) {
        const KeepingPause pause = PauseKeeping();
        ConflictDialog dialog(preview, FileNameOf(arrival.path), this);
        prompts_->RunDialog(dialog);
        if (quiet_ || mapLeft_) return;  // the session ended meanwhile: the quiet save merged
        options.takeTheirs = dialog.TakeTheirs();  // closed: the choices as shown
    }
    ArrivalOutcome outcome;
    if (!Guarded([&] { outcome = doc_->Take(arrival, options, final); })) return;
    TellArrival(outcome);
}

void MainWindow::TellArrival(const ArrivalOutcome& outcome) {
    if (outcome.conflictFile &&
        setBesideBySave_.erase(std::filesystem::path(outcome.path).filename().string()) > 0 &&
        outcome.result != ArrivalResult::Merged)
        return TellKeptBesideBySave(outcome.path);
    if (outcome.result == ArrivalResult::Merged || outcome.result == ArrivalResult::Reloaded) {
        const int current = state_.grid.CurNode();
        ShowInCentre(state_, HoldsNode(current) && current <= state_.Nodes().Count ? current
                                                                                   : state_.Nodes().Root,
                     *this);
    }
    if (outcome.result == ArrivalResult::KeptBeside) ShowMapCaption();
    const QString text = OutcomeText(outcome);
    if (text.isEmpty()) return;
    ShowStatus(text);
    if (outcome.result == ArrivalResult::KeptBeside && !toldKeptBoth_) {
        toldKeptBoth_ = true;
        QTimer::singleShot(0, this, [this, text] {
            if (!quiet_) prompts_->Inform(QStringLiteral("自动保存"), text);
        });
    }
}

void MainWindow::LeaveMergeNotice() {
    for (const ArrivalOutcome& outcome : doc_->TakeUntold()) {
        if (outcome.result == ArrivalResult::KeptBeside) continue;  // the quiet save's own notice says it
        const QString text = OutcomeText(outcome);
        if (text.isEmpty()) continue;
        try {  // said at the next start
            LeaveNotice(NoticeFile(), text.toStdString());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zelvane: the notice for the next start could not be written: %s\n",
                         e.what());
        }
    }
}

}  // namespace zelvane
