// hot-key-probe ROUNDS: the program's main window (the map that the settings in
// the working directory name) with its global hot key; the probe sends the key
// through XTest on a connection of its own. Each round the key hides the window,
// then the time runs from the key that brings it back to the window exposed,
// painted and the search box focused. Prints one line of milliseconds per round.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "bench/gui/FirstPaint.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"

// After Qt: Xlib's macros (Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Expose
#undef FocusIn

namespace {

struct Probe : QObject {
    zelvane::MainWindow& form;
    Display* x;
    int rounds;
    long long t0 = 0;
    bool exposed = false, painted = false, waiting = false;

    Probe(zelvane::MainWindow& f, Display* d, int n) : form(f), x(d), rounds(n) {}

    void SendHotKey() {  // Alt+W, the default
        const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L), w = XKeysymToKeycode(x, XK_w);
        XTestFakeKeyEvent(x, alt, True, CurrentTime);
        XTestFakeKeyEvent(x, w, True, CurrentTime);
        XTestFakeKeyEvent(x, w, False, CurrentTime);
        XTestFakeKeyEvent(x, alt, False, CurrentTime);
        XFlush(x);
    }
    bool Shown() const { return form.isVisible() && !form.isMinimized(); }

    void NextRound() {
        if (rounds-- == 0) std::quick_exit(0);
        SendHotKey();  // away
        WaitThen([this] { return !Shown(); },
                 [this] {
                     QTimer::singleShot(150, this, [this] {
                         exposed = painted = false;
                         waiting = true;
                         t0 = NowNs();
                         SendHotKey();  // back
                     });
                 });
    }
    void WaitThen(std::function<bool()> done, std::function<void()> then) {
        if (done()) return then();
        QTimer::singleShot(2, this, [this, done, then] { WaitThen(done, then); });
    }
    void Check() {
        if (!waiting || !exposed || !painted || !form.Controls().searchEdit->hasFocus()) return;
        waiting = false;
        std::printf("%.2f\n", (NowNs() - t0) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(100, this, [this] { NextRound(); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!waiting) return false;
        if (watched == form.windowHandle() && event->type() == QEvent::Expose)
            exposed = form.windowHandle()->isExposed();
        if (event->type() == QEvent::Paint && exposed)  // counted once the paint is done
            QMetaObject::invokeMethod(
                this,
                [this] {
                    painted = true;
                    Check();
                },
                Qt::QueuedConnection);
        if (watched == form.Controls().searchEdit && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                this, [this] { Check(); }, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int qargc = 1;
    QApplication app(qargc, argv);
    zelvane::SetUpApplication(app);
    zelvane::MainWindowDeps deps;
    deps.paths = zelvane::WorkingDirRunPaths();
    zelvane::MainWindow form(deps);
    form.StartUp();
    form.show();
    Display* x = XOpenDisplay(nullptr);
    if (!x) return 2;
    Probe probe(form, x, rounds);
    form.windowHandle()->installEventFilter(&probe);
    form.installEventFilter(&probe);
    form.Controls().searchEdit->installEventFilter(&probe);
    // Start once the window is up and settled.
    QTimer::singleShot(1000, &probe, [&probe] { probe.NextRound(); });
    return app.exec();
}
