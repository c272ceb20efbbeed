// The real window with a 1023-node map, clicked 20 times a second for ten
// seconds: the longest stall of its event loop with prompt saving on (each
// change in the file within two seconds) against off. A 1 ms probe timer
// measures the loop; its longest gap between two firings is the longest
// stall. Prints one line per mode; run it with the machine otherwise idle:
//   QT_QPA_PLATFORM=offscreen build/bench/gui/window_save_bench
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "StallProbe.h"
#include "codec/Gb18030.h"
#include "grid/NodeGridWidget.h"
#include "platform/SoundPlayer.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"
#include "store/MapFile.h"
#include "tools/MapGenerator.h"

using namespace zelvane;
using namespace std::chrono_literals;

namespace {

struct Silent : SoundPlayer {
    void Play(const QString&) override {}
};

struct Figures {
    double longestStallMs = 0;
    double p99StallMs = 0;
    int clicks = 0;
    int writes = 0;  // versions of the map file seen while clicking
};

void Click(NodeGridWidget& grid, int col, int row) {
    const QPointF at = grid.CellRect(col, row).topLeft() + QPointF(20, 19);
    const QPointF global = grid.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QApplication::sendEvent(&grid, &release);
}

long long ModifiedNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

Figures Run(bool saving, const std::string& mapPath) {
    Silent silent;
    MainWindowDeps deps;
    deps.sound = &silent;
    deps.programDir = QDir::currentPath();
    deps.paths = WorkingDirRunPaths();
    deps.saveDelay = saving ? std::chrono::milliseconds(2s) : std::chrono::milliseconds(24h);
    MainWindow form(deps);
    form.StartUp();
    form.show();
    Figures f;
    std::set<long long> versions{ModifiedNs(mapPath)};
    StallProbe probe;
    // A son, then back to the father: every click walks and reorders lists.
    QTimer clicks;
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        const bool forward = f.clicks % 2 == 0;
        Click(*form.Controls().grid, forward ? kCentreCol + 1 : kCentreCol - 1,
              forward ? kChainRow + 1 + (f.clicks / 2) % 3 : kChainRow);
        ++f.clicks;
        versions.insert(ModifiedNs(mapPath));
    });
    probe.Start();
    clicks.start(50);
    QTimer::singleShot(10s, qApp,
                       [] { QCoreApplication::exit(0); });  // quit() would close the window
    QApplication::exec();
    f.writes = int(versions.size()) - 1;
    form.EndSession();
    probe.Results(f.longestStallMs, f.p99StallMs);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QFile::link(QStringLiteral(ZELVANE_RES_DIR), dir.filePath(QStringLiteral("res")));  // pictures
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
    const std::string mapPath = dir.filePath("bench.zelv").toStdString();
    SaveMap(*MakeRandomMap({.count = 1023, .seed = 5}), mapPath);
    for (bool saving : {false, true, false, true}) {
        const std::string ini = Utf8ToGb18030("[常规]\n打开文件=bench.zelv\n音效=0\n");
        QFile f(dir.filePath("zelvane.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(ini.data(), qint64(ini.size()));
        f.close();
        const Figures r = Run(saving, mapPath);
        std::printf(
            "window, prompt saving %-3s: %d clicks, %d writes of the map, longest stall %.2f ms, "
            "99th percentile %.2f ms\n",
            saving ? "on" : "off", r.clicks, r.writes, r.longestStallMs, r.p99StallMs);
    }
    return 0;
}
