#include "platform/QtSoundPlayer.h"

#include <QFileInfo>
#include <QHash>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace zelvane {

// Owns one sound effect per file, on the sound thread.
class SoundWorker : public QObject {
public:
    void Play(const QString& absolutePath) {
        QSoundEffect*& effect = effects_[absolutePath];
        // A file that failed to load may have appeared since: try it afresh.
        if (effect && effect->status() == QSoundEffect::Error) {
            delete effect;
            effect = nullptr;
        }
        if (!effect) {
            if (!QFileInfo(absolutePath).isFile()) return;
            effect = new QSoundEffect(this);
            effect->setSource(QUrl::fromLocalFile(absolutePath));
        }
        // Plays as soon as loaded; a device that cannot open stays silent.
        effect->play();
    }

private:
    QHash<QString, QSoundEffect*> effects_;
};

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
    if (!thread_) return;
    thread_->quit();
    thread_->wait();
}

void QtSoundPlayer::Play(const QString& path) {
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("sound"));
        worker_ = new SoundWorker;
        worker_->moveToThread(thread_.get());
        // Deleted on its own thread as that thread ends.
        QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
        thread_->start(QThread::LowPriority);
    }
    // Resolved here: the working directory at the moment of the call counts.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QMetaObject::invokeMethod(
        worker_, [w = worker_, absolute] { w->Play(absolute); }, Qt::QueuedConnection);
}

}  // namespace zelvane
