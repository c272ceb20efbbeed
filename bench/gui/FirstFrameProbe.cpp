// first-frame-probe zelvane T0: starts like the program (the main window
// opening the map that the settings in the working directory name) and prints
// the milliseconds from T0 to the end of the grid's first paint; the phases
// before it go to standard error.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "bench/gui/FirstPaint.h"
#include "grid/NodeGridWidget.h"
#include "platform/FontWarmUp.h"
#include "platform/SessionBusWarmUp.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"
#include "store/MapPreload.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_t0 = std::atoll(argv[2]);
    std::fprintf(stderr, "main     %.1f ms\n", (NowNs() - g_t0) / 1e6);
    zelvane::FontWarmUp fonts;
    zelvane::MapPreload preload([&] {
        fonts.Wait();
        return zelvane::StartMapPath();
    });
    int qargc = 1;
    QApplication app(qargc, argv);
    zelvane::SessionBusWarmUp sessionBus;
    zelvane::QtFontListWarmUp fontList(fonts);
    FirstPaint probe;
    auto phase = [](const char* name) {
        std::fprintf(stderr, "%-8s %.1f ms\n", name, (NowNs() - g_t0) / 1e6);
    };
    phase("app");
    zelvane::SetUpApplication(app);
    phase("setup");
    zelvane::MainWindowDeps deps;
    deps.preload = &preload;
    deps.paths = zelvane::WorkingDirRunPaths();
    zelvane::MainWindow form(deps);
    phase("window");
    form.StartUp();
    // After the window's own first-paint hooks: the filter installed last is
    // asked first, so the time is taken before the hooks run, as soon as
    // the frame is on the screen.
    form.Controls().grid->installEventFilter(&probe);
    phase("created");
    form.show();
    phase("shown");
    return app.exec();
}
