#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>

#include "platform/RuntimeFolder.h"

namespace zelvane {

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
    const QString dir = folder.isEmpty() ? RuntimeFolder() : folder;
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
