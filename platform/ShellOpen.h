// The shell's "Open": run an attachment, browse a folder, open an address.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/ShellLauncher.h"

class QObject;

namespace zelvane {

struct ShellOpenResult {
    bool ok = true;
    QString error;   // "无法打开“target”：reason", for the caller's error box
    QString target;  // what was to be opened, as the user wrote it
    QString reason;  // why it failed (Chinese)
    QString folder;  // the existing folder that holds the target, or empty
};

// Takes a failure that the desktop reports after ShellOpen has returned.
using LateLaunchFailure = std::function<void(const ShellOpenResult&)>;

// `target`, `params` and `workDir` are map strings (GB18030 bytes).
// Web address -> OpenUrl; folder -> OpenUrl of it; executable file -> started
// directly with `params` split into arguments (no shell), in `workDir` (or the
// working directory when empty); other file -> OpenUrl. Relative paths resolve
// against the working directory. Never waits for the started program.
// Failures found at once are returned; later ones (the opener exits non-zero,
// cannot start) go to `late`, unless `context` has been destroyed by then.
ShellOpenResult ShellOpen(const std::string& target, const std::string& params = {},
                          const std::string& workDir = {}, ShellLauncher* launcher = nullptr,
                          LateLaunchFailure late = {}, QObject* context = nullptr);

}  // namespace zelvane
