// An icon made of picture files that are read the first time it is drawn or
// measured, not when it is made: reading the first picture loads every
// image plugin, which a window's size does not need.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <optional>
#include <vector>

namespace zelvane {

class LazyFileIcon : public QIconEngine {
public:
    struct File {
        QString path;
        QSize size;  // as drawn at a scale of 1
    };
    static QIcon Make(std::vector<File> files);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override { return files_.empty(); }
    QString key() const override { return QStringLiteral("LazyFileIcon"); }
    QIconEngine* clone() const override { return new LazyFileIcon(*this); }

private:
    explicit LazyFileIcon(std::vector<File> files) : files_(std::move(files)) {}
    QIcon& Read();
    std::vector<File> files_;
    std::optional<QIcon> read_;
};

}  // namespace zelvane
