#include "platform/LazyFileIcon.h"

namespace zelvane {

QIcon LazyFileIcon::Make(std::vector<File> files) {
    return QIcon(new LazyFileIcon(std::move(files)));
}

QIcon& LazyFileIcon::Read() {
    if (!read_) {
        read_.emplace();
        for (const File& file : files_) read_->addFile(file.path, file.size);
    }
    return *read_;
}

void LazyFileIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                         QIcon::State state) {
    Read().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyFileIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Read().actualSize(size, mode, state);
}

// The caller scales: the file nearest to `size` at a scale of 1.
QPixmap LazyFileIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Read().pixmap(size, 1.0, mode, state);
}

// `size` is in device pixels; the icon read chooses its file by the size
// drawn and the scale.
QPixmap LazyFileIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                   qreal scale) {
    if (scale <= 0) return pixmap(size, mode, state);
    return Read().pixmap(size / scale, scale, mode, state);
}

QList<QSize> LazyFileIcon::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return Read().availableSizes(mode, state);
}

}  // namespace zelvane
