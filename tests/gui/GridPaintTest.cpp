// Painting the grid into an image and reading the colours at the points the
// drawing fixes: background, lines, focus frame, boxes, pictures; and the
// grid's geometry and placement.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "grid/CellPainter.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "view/Layout.h"
#include "view/Navigation.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

constexpr TColor kBack = 0x302010, kLine = 0x0000C0, kNode = 0x00C000, kMain = 0xC00000,
                 kFocus = 0x00C0C0;

QColor Rgb(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Settings PaintSettings() {
    Settings s;
    s.NodeWidth = 100;
    s.BackColor = kBack;
    s.LineColor = kLine;
    s.NodeColor = kNode;
    s.MainNodeColor = kMain;
    s.FocusColor = kFocus;
    return s;
}

// A main window whose boxes are recorded, run from `dir`.
MainWindowDeps WithPrompts(const WorkDir& dir, ScriptedPrompts& prompts) {
    MainWindowDeps deps;
    deps.prompts = &prompts;
    deps.programDir = dir.Path("program");
    deps.paths = dir.Paths();
    return deps;
}

// Nodes 1..5: 1 -> 2 -> 3, and 4, 5 further fathers of 3; node 2 in the centre.
// Column 4 shows 1, column 5 shows 2 with 4 and 5 above it (rows 13, 12), column 6 shows 3.
struct PaintRig {
    MapState state;
    Settings settings = PaintSettings();
    NullViewUi ui;
    NodeGridWidget grid{state, settings};
    int lookups = 0;

    PaintRig() {
        state.nodes = MakeMap(5, {{1, 2}, {2, 3}, {4, 3}, {5, 3}});
        ShowInCentre(state, 2, ui);
    }
    QImage Paint() {
        QImage image(grid.size(), QImage::Format_RGB32);
        QPainter p(&image);
        grid.PaintGrid(p, image.rect());
        return image;
    }
    QColor At(const QImage& image, int col, int row, int dx, int dy) {
        const QRect r = grid.CellRect(col, row);
        const int x = dx >= 0 ? r.left() + dx : r.left() + r.width() + dx;  // from R when < 0
        const int y = dy >= 0 ? r.top() + dy : r.top() + r.height() + dy;   // from B when < 0
        return image.pixelColor(x, y);
    }
};

}  // namespace

class GridPaintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void boxesLinesAndBackground() {
        PaintRig rig;
        rig.state.grid.SelCol = 0;  // the mouse over an empty cell
        const QImage img = rig.Paint();
        QCOMPARE(rig.state.grid.CellNode[5][12], 5);
        // An empty cell is background only, also beside nodes.
        QCOMPARE(rig.At(img, 0, 0, 20, 19), Rgb(kBack));
        QCOMPARE(rig.At(img, 7, 14, 3, 19), Rgb(kBack));  // right of the chain's end
        QCOMPARE(rig.At(img, 5, 15, 2, 5), Rgb(kBack));   // nothing below the centre
        QCOMPARE(rig.At(img, 0, 0, 6, 0), Rgb(kBack));    // no focus frame on an empty cell
        // Boxes: the centre in MainNodeColor, every other in NodeColor.
        QCOMPARE(rig.At(img, 5, 14, 9, 30), Rgb(kMain));
        QCOMPARE(rig.At(img, 4, 14, 9, 30), Rgb(kNode));
        QCOMPARE(rig.At(img, 5, 13, 9, 30), Rgb(kNode));
        // Chain-row lines towards both neighbours (Y = B - 19).
        QCOMPARE(rig.At(img, 4, 14, -4, -19), Rgb(kLine));
        QCOMPARE(rig.At(img, 5, 14, 3, -19), Rgb(kLine));
        QCOMPARE(rig.At(img, 6, 14, -4, -19), Rgb(kBack));  // no right neighbour
        // The right-hand bracket of column 5's upper half: row 13 has a node above it,
        // so its line runs from the top; row 12 has none and starts at Y.
        QCOMPARE(rig.At(img, 5, 13, -2, 3), Rgb(kLine));
        QCOMPARE(rig.At(img, 5, 13, -2, -3), Rgb(kLine));
        QCOMPARE(rig.At(img, 5, 12, -2, 3), Rgb(kBack));
        QCOMPARE(rig.At(img, 5, 12, -2, -3), Rgb(kLine));
        QCOMPARE(rig.At(img, 5, 12, -5, -19), Rgb(kLine));  // its stub towards the entry
        // The centre joins it with a line up to its top edge.
        QCOMPARE(rig.At(img, 5, 14, -2, 3), Rgb(kLine));
        QCOMPARE(rig.At(img, 4, 14, -2, 3), Rgb(kBack));  // column 4 has no upper half
    }

    // A box is drawn straight onto the screen when first shown and from its
    // kept picture afterwards: the two must not differ by a pixel.
    void boxesLookTheSameDrawnStraightOrFromPictures() {
        PaintRig rig;
        rig.state.Nodes().Items[2].Name = "\xD6\xD0\xCE\xC4 Name";  // 中文
        rig.state.Nodes().Items[2].NameColor = 0xFFFFFF;
        rig.state.Nodes().Items[3].Name = std::string(80, 'W');  // longer than its box
        const QImage straight = rig.Paint();
        rig.Paint();  // drawn into pictures
        const QImage kept = rig.Paint();
        int textPixels = 0;
        const QRect box = rig.grid.CellRect(5, 14).adjusted(7, 1, -8, -2);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                textPixels += straight.pixelColor(x, y) == Qt::white;
        }
        QVERIFY2(textPixels > 20, "the centre's name is drawn");
        QCOMPARE(kept, straight);
    }

    void focusFrameFollowsTheSelectedCell() {
        PaintRig rig;
        rig.state.grid.SelCol = 4;
        rig.state.grid.SelRow = 14;
        QImage img = rig.Paint();
        QCOMPARE(rig.At(img, 4, 14, 6, 3), Rgb(kFocus));    // left edge of the frame
        QCOMPARE(rig.At(img, 4, 14, 20, 0), Rgb(kFocus));   // top edge
        QCOMPARE(rig.At(img, 4, 14, -7, 20), Rgb(kFocus));  // right edge
        QCOMPARE(rig.At(img, 4, 14, 9, 30), Rgb(kNode));    // the box inside it
        QCOMPARE(rig.At(img, 6, 14, 6, 3), Rgb(kBack));
        rig.state.grid.SelCol = 6;
        img = rig.Paint();
        QCOMPARE(rig.At(img, 4, 14, 6, 3), Rgb(kBack));
        QCOMPARE(rig.At(img, 6, 14, 6, 3), Rgb(kFocus));
    }

    // Read as the window is first shown, not before: one that is missing is
    // reported then, once.
    void picturesAreReadWhenTheWindowIsFirstShown() {
        WorkDir dir;
        QFile::remove(dir.Path("res"));  // the link to all of them
        QDir().mkpath(dir.Path("res"));
        QVERIFY(QFile::copy(QStringLiteral(ZELVANE_RES_DIR "/URL.bmp"), dir.Path("res/URL.bmp")));
        ScriptedPrompts prompts;
        MainWindow form(WithPrompts(dir, prompts));
        form.StartUp();
        QVERIFY(prompts.errors.isEmpty());
        form.show();
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY(prompts.errors[0].startsWith(QStringLiteral("无法加载图片")));
        QVERIFY(prompts.errors[0].contains(QStringLiteral("NO.bmp")));
        form.hide();
        form.show();
        QCOMPARE(prompts.errors.size(), 1);
    }

    void secondLinePictures() {
        WorkDir dir;  // res/ for the pictures
        ScriptedPrompts prompts;
        MainWindow form(WithPrompts(dir, prompts));
        form.StartUp();
        form.show();  // the pictures are read as the window is first shown
        QVERIFY(prompts.errors.isEmpty());
        TNodes& nodes = form.State().Nodes();
        nodes = *MakeMap(3, {{1, 2}, {1, 3}});
        nodes.Items[2].IsUrl = true;  // a web address with no attachment still shows its picture
        nodes.Items[3].Attach = dir.Native("missing.txt");  // no shell icon: the no-icon picture
        form.Config().BackColor = kBack;
        form.Config().NodeColor = kNode;
        ShowInCentre(form.State(), 1, form);
        QImage img(form.Controls().grid->size(), QImage::Format_RGB32);
        QPainter p(&img);
        form.Controls().grid->PaintGrid(p, img.rect());
        const QImage url(dir.Path("res/URL.bmp")), none(dir.Path("res/NO.bmp"));
        const QRect urlCell = form.Controls().grid->CellRect(6, 14),
                    noneCell = form.Controls().grid->CellRect(6, 15);
        auto icon = [](const QRect& cell, int x, int y) {
            return QPoint(cell.right() + 1 - 41 + x, cell.top() + 3 + y);
        };
        QCOMPARE(img.pixelColor(icon(urlCell, 8, 16)), url.pixelColor(8, 16));
        QCOMPARE(img.pixelColor(icon(noneCell, 16, 25)), none.pixelColor(16, 25));
        // White is the pictures' transparent colour: the box shows through.
        QCOMPARE(img.pixelColor(icon(noneCell, 1, 1)), Rgb(kNode));
        QCOMPARE(img.pixelColor(icon(urlCell, 0, 0)), Rgb(kNode));
    }

    void shellLookupsAreRememberedUntilARelayout() {
        static int lookups;
        lookups = 0;
        AttachInfoCache cache([](const std::string&) {
            ++lookups;
            return AttachInfo{};
        });
        cache.Get("a");
        cache.Get("a");
        cache.Get("b");
        QCOMPARE(lookups, 2);
        cache.Clear();
        cache.Get("a");
        QCOMPARE(lookups, 3);
    }

    void geometryAndPlacement() {
        WorkDir dir;
        FormRig rig(dir);
        QCOMPARE(rig.form->Controls().grid->size(), QSize(1520, 1104));  // defaults: NodeWidth 100
        rig.form->resize(775, 540);
        QCoreApplication::processEvents();
        const QPoint centred = rig.form->Controls().grid->pos();
        QCOMPARE(centred, QPoint((775 - 1520) / 2, (540 + 31 - 21 - 1104) / 2));
        rig.form->Controls().centreButton->click();
        QCOMPARE(rig.form->Config().CenterView, false);
        QCOMPARE(rig.form->Controls().grid->pos(), centred - QPoint(138, 76));
        rig.form->Controls().centreButton->click();
        QCOMPARE(rig.form->Controls().grid->pos(), centred);
    }

    // The largest pixel size whose character cell fits, as trying every size
    // from the top would find it, for faces of different proportions.
    void cellFontIsTheLargestThatFits() {
        for (const QString& family :
             {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
              QStringLiteral("DejaVu Serif")}) {
            for (int basePx : {9, 12, 20}) {
                QFont base(family);
                base.setPixelSize(basePx);
                for (int cell = 8; cell <= 40; ++cell) {
                    int expected = 5;
                    QFont probe = base;
                    for (int px = cell; px > 4; --px) {
                        probe.setPixelSize(px);
                        expected = px;
                        if (QFontMetrics(probe).height() <= cell) break;
                    }
                    QCOMPARE(FontForCellHeight(base, cell).pixelSize(), expected);
                }
            }
        }
    }
};

ZELVANE_QTEST(GridPaintTest)
#include "GridPaintTest.moc"
