// The floor for any Qt Widgets program: one empty widget in a window. With
// --text, the floor for a window that shows Chinese text and a picture: one
// label in the program's fonts beside one picture, so that the cost of the
// font system and the image readers can be told from the program's own.
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <cstring>

#include "platform/StartupTrace.h"

int main(int argc, char** argv) {
    zelvane::TraceStartup("main");
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    zelvane::TraceStartup("app");
    QWidget window;
    window.resize(800, 600);
    if (text) {
        QFont font = app.font();
        font.setFamilies(
            {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
        font.setPixelSize(12);
        app.setFont(font);
        auto* row = new QHBoxLayout(&window);
        auto* picture = new QLabel(&window);
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::darkCyan);
        // Through the image readers, as any picture file is read.
        pixmap.loadFromData(QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPj/HwADAgH/"
            "2FFPTwAAAABJRU5ErkJggg=="));
        picture->setPixmap(pixmap.scaled(32, 32));
        row->addWidget(picture);
        row->addWidget(new QLabel(QStringLiteral("根节点 后退 前进 搜索节点"), &window), 1);
    }
    window.show();
    zelvane::TraceStartup("shown");
    return app.exec();
}
