// Painting the whole grid into an off-screen image at the default width, every
// one of the 319 cells showing a node whose attachment is a file of its own type.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include "grid/GridAccessible.h"
#include "grid/NodeGridWidget.h"
#include "settings/Settings.h"
#include "shell/AppSetup.h"

using namespace zelvane;

namespace {

struct FullGrid {
    QTemporaryDir dir;
    MapState state;
    Settings settings;
    std::unique_ptr<NodeGridWidget> grid;
    QImage image;

    FullGrid() {
        settings.NodeWidth = kDefaultNodeWidth;
        settings.BackColor = kDefaultBackColor;
        settings.LineColor = kDefaultLineColor;
        settings.NodeColor = kDefaultNodeColor;
        settings.MainNodeColor = settings.FocusColor = kClBtnFace;
        // One file for each of 319 different file types, known by their suffixes.
        QStringList suffixes;
        QSet<QString> types;
        for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
            const QString suffix = type.preferredSuffix();
            if (suffix.isEmpty() || suffix.contains('.') || types.contains(type.name())) continue;
            if (QMimeDatabase().mimeTypeForFile("x." + suffix, QMimeDatabase::MatchExtension) != type)
                continue;
            types.insert(type.name());
            suffixes << suffix;
            if (suffixes.size() == kGridCols * kGridRows) break;
        }
        TNodes& nodes = state.Nodes();
        int n = 0;
        for (int c = 0; c < kGridCols; ++c) {
            for (int r = 0; r < kGridRows; ++r) {
                ++n;
                const QString path = dir.filePath(QString("file%1.%2").arg(n).arg(suffixes[(n - 1) % suffixes.size()]));
                QFile(path).open(QIODevice::WriteOnly);
                nodes.Items[n].Name = "Node " + std::to_string(n);
                nodes.Items[n].Attach = path.toStdString();
                state.grid.CellNode[c][r] = n;
            }
        }
        nodes.Count = Word(n);
        nodes.Root = 1;
        state.grid.SelCol = 3;
        state.grid.SelRow = 10;
        grid = std::make_unique<NodeGridWidget>(state, settings);
        image = QImage(grid->size(), QImage::Format_RGB32);
        if (suffixes.size() < kGridCols * kGridRows)
            fprintf(stderr, "only %d distinct file types\n", int(suffixes.size()));
    }
    void Paint() {
        QPainter p(&image);
        grid->PaintGrid(p, image.rect());
    }
};

FullGrid& Grid() {
    static FullGrid grid;
    return grid;
}

// A repaint on mouse move: the shell's answers are remembered.
void BM_FullGridRepaint(benchmark::State& state) {
    FullGrid& g = Grid();
    g.Paint();
    for (auto _ : state) g.Paint();
}
BENCHMARK(BM_FullGridRepaint)->Unit(benchmark::kMillisecond);

// The paint after a relayout, which asks the shell afresh for every attachment.
void BM_FullGridPaintAfterRelayout(benchmark::State& state) {
    FullGrid& g = Grid();
    for (auto _ : state) {
        g.grid->AttachInfo().Clear();
        g.Paint();
    }
}
BENCHMARK(BM_FullGridPaintAfterRelayout)->Unit(benchmark::kMillisecond);

// The grid's own part of a relayout (repaint request and what a screen reader
// is told) with no assistive technology: it must stay as cheap as a repaint request.
void BM_RelaidWithoutScreenReader(benchmark::State& state) {
    FullGrid& g = Grid();
    for (auto _ : state) g.grid->Relaid();
}
BENCHMARK(BM_RelaidWithoutScreenReader);

// What a relayout costs while a screen reader has read every cell and all but
// the middle column change: each cell's words are made again and compared
// (the events themselves go nowhere here).
void BM_RelaidWithScreenReader(benchmark::State& state) {
    FullGrid& g = Grid();
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(g.grid.get()));
    for (int i = 0; i < table->childCount(); ++i) table->child(i);
    auto& cells = g.state.grid.CellNode;
    for (auto _ : state) {
        std::reverse(cells.begin(), cells.end());
        table->Relaid();
    }
}
BENCHMARK(BM_RelaidWithScreenReader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
