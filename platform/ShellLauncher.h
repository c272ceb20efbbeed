// What actually launches: the desktop's opener and directly started programs.
// Tests put their own in to see what would be run.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace zelvane {

// Takes the reason (Chinese) a launch failed.
using LaunchFailed = std::function<void(const QString& reason)>;

class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // Both return at once, never waiting for what they start. A failure goes
    // to `failed`, during the call or later from the event loop.

    // Hands a web address, folder or document to the desktop's opener.
    virtual void OpenUrl(const QUrl& url, const LaunchFailed& failed);
    // Starts an executable file with its arguments, no shell between.
    virtual void StartDetached(const QString& program, const QStringList& args,
                               const QString& workDir, const LaunchFailed& failed);
};

// How many desktop openers started by ShellLauncher are still running. They
// are left to run when the program ends.
int RunningOpeners();

}  // namespace zelvane
