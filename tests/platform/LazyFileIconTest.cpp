/*
 * Checks an icon built from image files, each paired with the size it is drawn at, whose files
 * need not exist yet. IconFiles makes the icon from a 24x24 and a 48x48 path in a temporary
 * folder, and Write fills them red and blue. Each test chooses whether and when to call Write, so
 * the order shows when the files are read and which one a scale picks.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/LazyFileIcon.h"

namespace zelvane {
namespace {

struct IconFiles {
    QTemporaryDir dir;
    QString small = dir.filePath(QStringLiteral("pic.png"));
    QString twice = dir.filePath(QStringLiteral("pic@2x.png"));
    // Members are set in declaration order, so dir, small and twice are ready here, but the files
    // themselves do not exist yet.
    QIcon icon = LazyFileIcon::Make({{small, {24, 24}}, {twice, {48, 48}}});

    void Write() const {
        QImage red(24, 24, QImage::Format_RGB32), blue(48, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        ASSERT_TRUE(red.save(small) && blue.save(twice));
    }
};

// Made before its files exist: an icon that read them at once would be empty.
TEST(LazyFileIcon, ReadsItsFilesWhenFirstDrawnNotWhenMade) {
    IconFiles files;
    EXPECT_FALSE(files.icon.isNull());
    files.Write();
    const QImage drawn = files.icon.pixmap(QSize(24, 24), 1.0).toImage();
    ASSERT_EQ(drawn.size(), QSize(24, 24));
    EXPECT_EQ(drawn.pixelColor(12, 12), QColor(Qt::red));

    QImage painted(32, 32, QImage::Format_RGB32);
    painted.fill(Qt::white);
    QPainter painter(&painted);
    // The 24x24 square at (4,4) covers pixels 4 to 27, so (16,16) lies inside it and (1,1) lies in
    // the white border.
    files.icon.paint(&painter, QRect(4, 4, 24, 24));
    painter.end();
    EXPECT_EQ(painted.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(1, 1), QColor(Qt::white));
}

TEST(LazyFileIcon, TakesTheDoubleSizeFileOnAScreenScaledByTwo) {
    IconFiles files;
    files.Write();
    const QPixmap sharp = files.icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.toImage().pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(files.icon.actualSize(QSize(24, 24)), QSize(24, 24));
    EXPECT_EQ(files.icon.availableSizes().size(), 2);
}

TEST(LazyFileIcon, MissingFilesDrawNothing) {
    IconFiles files;  // never written
    EXPECT_TRUE(files.icon.pixmap(QSize(24, 24), 1.0).isNull());
    EXPECT_TRUE(LazyFileIcon::Make({}).isNull());
}

}  // namespace
}  // namespace zelvane
