// The longest stall of the event loop while a 1023-node map is clicked through
// 20 times a second for ten seconds, with prompt saving on (every change on
// disk within two seconds) against off. A 1 ms probe timer measures the loop:
// its longest gap between two firings is the longest stall. The clicks are
// the map view's relayouts; the saves are the real ones, on the worker thread.
// Prints one line per mode; run it with the machine otherwise idle.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "StallProbe.h"
#include "platform/QtSaveHost.h"
#include "store/RecoveryStore.h"
#include "tools/MapGenerator.h"
#include "view/Navigation.h"

using namespace zelvane;
using namespace std::chrono_literals;

namespace {

struct Figures {
    double longestStallMs = 0;
    double p99StallMs = 0;
    double longestTickMs = 0;  // the part of a save that runs on the loop: copying the map
    int clicks = 0;
    int saves = 0;
};

Figures Run(bool saving, const std::string& folder) {
    MapState state;
    state.nodes = MakeRandomMap({.count = 1023, .seed = 5});
    NullViewUi ui;
    QtSaveHost host;
    SaveScheduler saver(host);
    RecoveryStore store(folder);
    Figures f;
    if (saving) {
        saver.SetTarget(
            [&](const std::string& bytes) {
                store.WriteBytes(bytes, {"bench.zelv", folder + "/bench.zelv", false});
                return SaveOutcome{};
            },
            "bench.zelv");
    }
    host.onWake = [&] {
        QElapsedTimer t;
        t.start();
        saver.Tick(state.Nodes());
        f.longestTickMs = std::max(f.longestTickMs, t.nsecsElapsed() / 1e6);
    };
    saver.onResult = [&](const PromptSaveResult& r) { f.saves += r.ok && r.written; };

    StallProbe probe;
    QTimer clicks;
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        ShowInCentre(state, 1 + f.clicks % state.Nodes().Count, ui);
        ++f.clicks;
        saver.MarkChanged();
    });
    probe.Start();
    clicks.start(50);
    QTimer::singleShot(10s, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    saver.WaitIdle();
    probe.Results(f.longestStallMs, f.p99StallMs);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string folder = std::filesystem::temp_directory_path() / "zelvane-prompt-save-bench";
    std::filesystem::create_directories(folder);
    for (bool saving : {false, true, false, true}) {
        const Figures f = Run(saving, folder);
        std::printf(
            "prompt saving %-3s: %d clicks, %d saves, longest stall %.2f ms, 99th percentile "
            "%.2f ms, longest copy on the loop %.2f ms\n",
            saving ? "on" : "off", f.clicks, f.saves, f.longestStallMs, f.p99StallMs,
            f.longestTickMs);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
