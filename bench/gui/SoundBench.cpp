// A relayout of the main window with the refresh sound on against the same
// with it off: playing is handed to the sound thread, so both should cost the
// same within noise. Run from a folder holding res/refresh.wav (the default is
// the source tree's).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "platform/LazySoundPlayer.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"
#include "tools/MapGenerator.h"
#include "view/Navigation.h"

using namespace zelvane;

namespace {

MainWindow& Form() {
    static MainWindow* form = [] {
        // The program's own sound player, with the module from the build.
        static LazySoundPlayer player(QStringLiteral(ZELVANE_SOUND_MODULE_DIR));
        MainWindowDeps deps;
        deps.sound = &player;
        deps.paths = WorkingDirRunPaths();
        auto* f = new MainWindow(deps);
        f->State().nodes = MakeRandomMap({});
        f->show();
        return f;
    }();
    return *form;
}

void BM_Relayout(benchmark::State& bench) {
    MainWindow& form = Form();
    form.Config().SoundOn = bench.range(0) != 0;
    const int count = form.State().Nodes().Count;
    int node = 1;
    for (auto _ : bench) {
        ShowInCentre(form.State(), node, form);
        QCoreApplication::processEvents();  // the repaint
        node = node % count + 1;
    }
}
BENCHMARK(BM_Relayout)->ArgName("sound")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    QDir::setCurrent(QStringLiteral(ZELVANE_SOURCE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
