#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/QtText.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

ShellOpenResult Failed(const QString& text) { return {false, text}; }

QString NotFound(const QString& target) { return QStringLiteral("找不到“%1”").arg(target); }
QString CannotOpen(const QString& target) { return QStringLiteral("无法打开“%1”").arg(target); }

}  // namespace

bool ShellLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool ShellLauncher::StartDetached(const QString& program, const QStringList& args,
                                  const QString& workDir) {
    return QProcess::startDetached(program, args, workDir);
}

ShellOpenResult ShellOpen(const std::string& target, const std::string& params,
                          const std::string& workDir, ShellLauncher* launcher) {
    static ShellLauncher systemLauncher;
    if (!launcher) launcher = &systemLauncher;
    const QString text = GbToQString(target);
    if (text.isEmpty()) return Failed(NotFound(text));

    if (IsWebAddress(target)) {
        // "www.x" has no scheme yet; fromUserInput gives it http.
        QUrl url = QUrl::fromUserInput(text);
        if (!url.isValid()) return Failed(CannotOpen(text));
        return launcher->OpenUrl(url) ? ShellOpenResult{} : Failed(CannotOpen(text));
    }

    const QDir cwd = QDir::current();
    const QFileInfo info(cwd.absoluteFilePath(text));
    if (!info.exists()) return Failed(NotFound(text));
    const QString path = info.absoluteFilePath();

    if (info.isFile() && info.isExecutable()) {
        // Run directly: the parameters become arguments and never reach a shell.
        QString dir = GbToQString(workDir);
        dir = dir.isEmpty() ? cwd.absolutePath() : cwd.absoluteFilePath(dir);
        const QStringList args = QProcess::splitCommand(GbToQString(params));
        return launcher->StartDetached(path, args, dir) ? ShellOpenResult{}
                                                        : Failed(CannotOpen(text));
    }
    // Folders go to the file manager, other files to their default application.
    return launcher->OpenUrl(QUrl::fromLocalFile(path)) ? ShellOpenResult{}
                                                        : Failed(CannotOpen(text));
}

}  // namespace zelvane
