#include "platform/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace zelvane {
namespace {

QString DefaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;  // per user already
    // The temporary folder is shared: make the name per user.
    return QDir::tempPath() + QStringLiteral("/zelvane-%1").arg(getuid());
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
    const QString dir = folder.isEmpty() ? DefaultFolder() : folder;
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a dead owner makes a lock stale, never its age: a long-running
    // instance must keep its lock.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (held_) lock_->unlock();
}

bool SingleInstance::TryAcquire() {
    if (!held_) held_ = lock_->tryLock(0);
    return held_;
}

}  // namespace zelvane
