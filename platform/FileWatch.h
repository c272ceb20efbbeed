// Noticing that a file, or the folder it lies in, changed on disk: another
// program (a sync engine) wrote it, replaced it by a rename, or left a file
// beside it. Changes come together: `onChange` runs once, a settling time
// after the last of a burst, so that a file half written is not read yet.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace zelvane {

class FileWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;

    explicit FileWatch(QObject* parent = nullptr, int settleMs = kSettleMs);
    ~FileWatch() override;

    // Watches `path` (a file, which need not exist yet) and its folder from
    // now on; an empty path watches nothing.
    virtual void Watch(const QString& path) = 0;
    QString Watched() const { return path_; }

    std::function<void()> onChange;

protected:
    void Changed();  // (re)starts the settling time
    QString path_;

private:
    QTimer settle_;
};

// The desktop's change notices (inotify through Qt); where they cannot be
// had (no watch left), a look at the file's and the folder's times every
// `pollMs`.
std::unique_ptr<FileWatch> MakeFileWatch(QObject* parent = nullptr, int settleMs = FileWatch::kSettleMs,
                                         int pollMs = 1000);
// The fallback alone.
std::unique_ptr<FileWatch> MakePollingFileWatch(QObject* parent = nullptr,
                                                int settleMs = FileWatch::kSettleMs, int pollMs = 1000);

}  // namespace zelvane
