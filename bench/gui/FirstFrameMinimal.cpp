// first-frame-minimal minimal T0: the floor for any Qt Widgets program, one
// empty widget in a window; prints the milliseconds from T0 to its first paint.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <string>

#include "bench/gui/FirstPaint.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_t0 = std::atoll(argv[2]);
    std::fprintf(stderr, "main     %.1f ms\n", (NowNs() - g_t0) / 1e6);
    int qargc = 1;
    QApplication app(qargc, argv);
    std::fprintf(stderr, "app      %.1f ms\n", (NowNs() - g_t0) / 1e6);
    FirstPaint probe;
    QWidget window;
    window.resize(775, 540);
    auto* empty = new QWidget(&window);
    empty->setGeometry(window.rect());
    empty->installEventFilter(&probe);
    window.show();
    return app.exec();
}
