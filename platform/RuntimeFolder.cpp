#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zelvane {

QString RuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;  // per user already
    // The temporary folder is shared: a name per user, and no access for others.
    const QString folder = QDir::tempPath() + QStringLiteral("/zelvane-%1").arg(getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

}  // namespace zelvane
