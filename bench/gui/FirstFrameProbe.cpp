// first-frame-probe MODE T0: starts like the program ("zelvane": the main
// window opening the map that the settings in the working directory name) or
// as the floor for any Qt program ("minimal": one empty widget in a window),
// and prints the milliseconds from T0 (CLOCK_MONOTONIC in nanoseconds, taken
// by the launcher just before it started us) to the end of the first paint.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "shell/AppSetup.h"
#include "shell/MainForm.h"
#include "view/NodeGridWidget.h"

namespace {

long long g_t0 = 0;

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Reports once the watched widget has painted, and ends the process at once
// (nothing is saved, no settings are written).
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        static_cast<QWidget*>(watched)->removeEventFilter(this);
        // Let the paint finish and reach the screen, then report.
        QWidget* w = static_cast<QWidget*>(watched);
        QMetaObject::invokeMethod(
            this,
            [w] {
                w->window()->repaint(0, 0, 0, 0);  // flushes pending paints
                std::printf("%.1f\n", (NowNs() - g_t0) / 1e6);
                std::fflush(stdout);
                std::quick_exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_t0 = std::atoll(argv[2]);
    const bool minimal = std::string(argv[1]) == "minimal";
    int qargc = 1;
    QApplication app(qargc, argv);
    FirstPaint probe;
    if (minimal) {
        QWidget window;
        window.resize(775, 540);
        auto* empty = new QWidget(&window);
        empty->setGeometry(window.rect());
        empty->installEventFilter(&probe);
        window.show();
        return app.exec();
    }
    zelvane::SetUpApplication(app);
    zelvane::TMForm form;
    form.NodeGrid->installEventFilter(&probe);
    form.FormCreate();
    form.show();
    return app.exec();
}
