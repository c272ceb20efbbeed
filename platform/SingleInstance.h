// Keeps the program to one running instance per user: a lock file in the
// user's runtime folder. A lock left by a crashed or killed instance is taken
// over, so a crash never keeps the program from starting.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace zelvane {

class SingleInstance {
public:
    // `name` names the lock file ("<name>.lock"). `folder` empty: the user's
    // runtime folder, or the temporary folder when there is none.
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();  // releases the lock when held

    // True when this process now holds the lock; false when another live
    // instance holds it (or the lock file cannot be made at all).
    bool TryAcquire();
    bool Held() const { return held_; }
    QString LockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

}  // namespace zelvane
