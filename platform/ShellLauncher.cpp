#include "platform/ShellLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "platform/LaunchReasons.h"
#include "platform/UserEnvironment.h"

namespace zelvane {
namespace {

int running = 0;

// Runs the desktop's opener and reports how it ended. The process has no
// parent: one still running when the program ends stays running (destroying
// it would kill the opener, and with some desktops the program it opened).
void WatchOpener(const QString& opener, const QString& argument, const LaunchFailed& failed) {
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({argument});
    process->setProcessEnvironment(UserEnvironment());
    // No pipes back to this program: what the opener starts may outlive it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;  // finished follows
                         --running;
                         process->deleteLater();
                         failed(OpenerStartReason());
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         --running;
                         process->deleteLater();
                         if (status == QProcess::CrashExit) {
                             failed(OpenerCrashedReason());
                         } else if (code != 0) {
                             failed(OpenerExitReason(code));
                         }
                     });
    ++running;
    process->start();
}

}  // namespace

int RunningOpeners() { return running; }

void ShellLauncher::OpenUrl(const QUrl& url, const LaunchFailed& failed) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // No opener of the desktop's own: Qt looks for one, and can only say
        // whether it found it.
        if (!QDesktopServices::openUrl(url)) failed(NoOpenerReason());
        return;
    }
    // A local path rather than a file: URL, which not every opener decodes.
    WatchOpener(opener, url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded),
                failed);
}

void ShellLauncher::StartDetached(const QString& program, const QStringList& args,
                                  const QString& workDir, const LaunchFailed& failed) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(UserEnvironment());
    // Returns once the program has been executed, not when it ends.
    if (!process.startDetached()) failed(ProgramStartReason(program, workDir));
}

}  // namespace zelvane
