#include "platform/FileWatch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace zelvane {
namespace {

// What a look at a path sees: enough to tell a rewrite, a rename over it and
// a file added to a folder.
struct Look {
    bool exists = false;
    unsigned long long inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const Look&) const = default;
};

Look LookAt(const QString& path) {
    struct stat st {};
    Look look;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return look;
    look.exists = true;
    look.inode = st.st_ino;
    look.size = static_cast<unsigned long long>(st.st_size);
    look.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    look.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return look;
}

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

class PollingFileWatch : public FileWatch {
public:
    PollingFileWatch(QObject* parent, int settleMs, int pollMs) : FileWatch(parent, settleMs) {
        poll_.setInterval(pollMs);
        connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    }
    void Watch(const QString& path) override {
        path_ = path;
        if (path.isEmpty()) return poll_.stop();
        file_ = LookAt(path);
        folder_ = LookAt(FolderOf(path));
        poll_.start();
    }

private:
    void Poll() {
        const Look file = LookAt(path_), folder = LookAt(FolderOf(path_));
        if (file == file_ && folder == folder_) return;
        file_ = file;
        folder_ = folder;
        Changed();
    }
    QTimer poll_;
    Look file_, folder_;
};

class QtFileWatch : public FileWatch {
public:
    QtFileWatch(QObject* parent, int settleMs, int pollMs)
        : FileWatch(parent, settleMs), settleMs_(settleMs), pollMs_(pollMs) {
        connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Rearm(); });
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Rearm(); });
    }
    void Watch(const QString& path) override {
        path_ = path;
        fallback_.reset();
        if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
        if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
        if (path.isEmpty()) return;
        // The folder tells of a file renamed over the map and of files left
        // beside it; the file of writes in place.
        if (!watcher_.addPath(FolderOf(path))) {
            // No watch to be had: looked at now and then instead.
            fallback_ = MakePollingFileWatch(nullptr, settleMs_, pollMs_);
            fallback_->onChange = [this] {
                if (onChange) onChange();
            };
            fallback_->Watch(path);
            return;
        }
        if (QFileInfo::exists(path)) watcher_.addPath(path);
    }

private:
    void Rearm() {
        // A file replaced by a rename is no longer watched: the new one is.
        if (!path_.isEmpty() && !watcher_.files().contains(path_) && QFileInfo::exists(path_))
            watcher_.addPath(path_);
        Changed();
    }
    QFileSystemWatcher watcher_;
    std::unique_ptr<FileWatch> fallback_;
    int settleMs_, pollMs_;
};

}  // namespace

FileWatch::FileWatch(QObject* parent, int settleMs) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (onChange) onChange();
    });
}

FileWatch::~FileWatch() = default;

void FileWatch::Changed() { settle_.start(); }

std::unique_ptr<FileWatch> MakeFileWatch(QObject* parent, int settleMs, int pollMs) {
    return std::make_unique<QtFileWatch>(parent, settleMs, pollMs);
}

std::unique_ptr<FileWatch> MakePollingFileWatch(QObject* parent, int settleMs, int pollMs) {
    return std::make_unique<PollingFileWatch>(parent, settleMs, pollMs);
}

}  // namespace zelvane
