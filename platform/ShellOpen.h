// The shell's "Open": run an attachment, browse a folder, open an address.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>

namespace zelvane {

// What actually launches; tests put their own in to see what would be run.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual bool OpenUrl(const QUrl& url);
    virtual bool StartDetached(const QString& program, const QStringList& args,
                               const QString& workDir);
};

struct ShellOpenResult {
    bool ok = true;
    QString error;  // names the target; for the caller's error box
};

// `target`, `params` and `workDir` are map strings (GB18030 bytes).
// Web address -> OpenUrl; folder -> OpenUrl of it; executable file -> started
// directly with `params` split into arguments (no shell), in `workDir` (or the
// working directory when empty); other file -> OpenUrl. Relative paths resolve
// against the working directory. Never waits for the started program.
ShellOpenResult ShellOpen(const std::string& target, const std::string& params = {},
                          const std::string& workDir = {}, ShellLauncher* launcher = nullptr);

}  // namespace zelvane
