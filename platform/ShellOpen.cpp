#include "platform/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <memory>

#include "platform/LaunchReasons.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

ShellOpenResult Failure(ShellOpenResult r, const QString& reason) {
    r.ok = false;
    r.reason = reason;
    r.error = QStringLiteral("无法打开“%1”：%2").arg(r.target, reason);
    return r;
}

// The folder that holds `path` when it exists; a folder's own parent.
QString ContainingFolder(const QString& path) {
    const QFileInfo parent(QFileInfo(path).absolutePath());
    return parent.isDir() ? parent.absoluteFilePath() : QString();
}

// Hands the launcher a callback that fills the returned result while the call
// runs, and reports to `late` afterwards.
class Dispatch {
public:
    Dispatch(ShellOpenResult base, LateLaunchFailure late, QObject* context)
        : state_(std::make_shared<State>()) {
        state_->base = std::move(base);
        state_->late = std::move(late);
        state_->context = context;
        state_->guarded = context != nullptr;
    }
    LaunchFailed Callback() const {
        return [state = state_](const QString& reason) {
            if (state->during) {
                if (state->reason.isEmpty()) state->reason = reason;
            } else if (state->late && (!state->guarded || state->context)) {
                state->late(Failure(state->base, reason));
            }
        };
    }
    ShellOpenResult Finish() {
        state_->during = false;
        return state_->reason.isEmpty() ? ShellOpenResult{} : Failure(state_->base, state_->reason);
    }

private:
    struct State {
        ShellOpenResult base;
        LateLaunchFailure late;
        QPointer<QObject> context;
        bool guarded = false;
        bool during = true;
        QString reason;
    };
    std::shared_ptr<State> state_;
};

}  // namespace

ShellOpenResult ShellOpen(const std::string& target, const std::string& params,
                          const std::string& workDir, ShellLauncher* launcher,
                          LateLaunchFailure late, QObject* context) {
    static ShellLauncher systemLauncher;
    if (!launcher) launcher = &systemLauncher;
    ShellOpenResult base;
    base.target = GbToQString(target);
    if (base.target.isEmpty()) return Failure(base, EmptyTargetReason());

    if (IsWebAddress(target)) {
        // "www.x" has no scheme yet; fromUserInput gives it http.
        const QUrl url = QUrl::fromUserInput(base.target);
        if (!url.isValid()) return Failure(base, BadAddressReason());
        Dispatch dispatch(base, std::move(late), context);
        launcher->OpenUrl(url, dispatch.Callback());
        return dispatch.Finish();
    }

    const QDir cwd = QDir::current();
    const QFileInfo info(cwd.absoluteFilePath(base.target));
    const QString path = info.absoluteFilePath();
    base.folder = ContainingFolder(path);
    if (!info.exists()) return Failure(base, MissingTargetReason());

    Dispatch dispatch(base, std::move(late), context);
    if (info.isFile() && info.isExecutable()) {
        // Run directly: the parameters become arguments and never reach a shell.
        QString dir = GbToQString(workDir);
        dir = dir.isEmpty() ? cwd.absolutePath() : cwd.absoluteFilePath(dir);
        launcher->StartDetached(path, QProcess::splitCommand(GbToQString(params)), dir,
                                dispatch.Callback());
    } else {
        // Folders go to the file manager, other files to their default application.
        launcher->OpenUrl(QUrl::fromLocalFile(path), dispatch.Callback());
    }
    return dispatch.Finish();
}

}  // namespace zelvane
