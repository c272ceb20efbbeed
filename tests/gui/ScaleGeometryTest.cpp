// The first window on a real X server with a window manager, at the scale in
// QT_SCALE_FACTOR (run by tests/e2e/scale_geometry.sh on a 1600 x 1000
// screen): inside the free area with its title bar, nothing overlapping on
// the top bar down to the minimum size, and pictures drawn for the scale.
// Geometry is asserted; with ZELVANE_SHOTS set it also saves what it saw.
#include <QScreen>
#include <QWindow>

#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include "dialogs/AboutDialog.h"
#include "dialogs/LaunchFailureBox.h"
#include "platform/ShellOpen.h"
#include "help/HelpWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

bool Framed(const QWidget& w) { return w.frameGeometry() != w.geometry(); }

void CheckOnScreen(const QWidget& w) {
    const QRect free = w.screen()->availableGeometry();
    const QRect outer = w.frameGeometry();
    QVERIFY2(free.contains(outer), qPrintable(QStringLiteral("%1 frame %2,%3 %4x%5 in %6x%7")
                                                  .arg(w.objectName())
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())
                                                  .arg(free.width())
                                                  .arg(free.height())));
    QVERIFY(outer.top() < w.geometry().top());  // a title bar, and it is on screen
}

// In window coordinates.
QRect Place(const QWidget* child, const QWidget& window) {
    return QRect(child->mapTo(&window, QPoint(0, 0)), child->size());
}

void CheckTopBar(const MainWindow& w) {
    const auto& ui = w.Controls();
    const QRect search = Place(ui.searchEdit, w), note = Place(ui.noteLabel, w);
    QVERIFY(search.right() < w.width());
    QVERIFY(!search.intersects(note) || note.isEmpty());
    for (QToolButton* b : {ui.startButton, ui.helpButton, ui.rootButton, ui.backButton,
                           ui.forwardButton, ui.centreButton}) {
        const QRect button = Place(b, w);
        QVERIFY2(!button.intersects(search), qPrintable(b->objectName()));
        QVERIFY2(note.isEmpty() || !button.intersects(note), qPrintable(b->objectName()));
        QVERIFY(button.right() < w.width());
        QVERIFY(b->isVisible());
    }
    QVERIFY(Place(ui.statusBar, w).bottom() < w.height());
}

void Shoot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZELVANE_SHOTS");
    if (dir.isEmpty()) return;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    w.screen()->grabWindow(0).save(QStringLiteral("%1/%2-scale%3.png").arg(dir, name, scale));
}

// A root with a name and a note too long for their boxes, and a web address.
void WriteLongNamesMap(const WorkDir& dir) {
    auto map = MakeMap(4, {{1, 2}, {1, 3}, {3, 4}});
    map->Items[1].Name = Utf8ToGb18030("一个名字很长很长的节点，放不下");
    map->Items[1].Note =
        Utf8ToGb18030("备注也很长：这是一条很长很长的备注，在窄窗口里会以省略号结尾。");
    map->Items[2].IsUrl = true;
    map->Items[2].Attach = "https://www.debian.org/";
    SaveMap(*map, dir.Native("m.zelv"));
    dir.WriteIni("[常规]\n打开文件=m.zelv\n音效=0\n");
}

}  // namespace

class ScaleGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void FirstWindowFitsAndNothingOverlaps() {
        WorkDir dir;
        WriteLongNamesMap(dir);
        FormRig r(dir);
        MainWindow& w = *r.form;
        QTRY_VERIFY_WITH_TIMEOUT(Framed(w), 10000);
        QTest::qWait(300);  // a correction after the frame, if one was needed
        CheckOnScreen(w);
        CheckTopBar(w);
        Shoot(w, QStringLiteral("main-window"));

        // Pictures for the screen's scale: tool bar, program icon, node pictures.
        const qreal ratio = w.devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
        const QPixmap tool = w.Controls().helpButton->icon().pixmap(QSize(24, 24), ratio);
        QCOMPARE(tool.size(), QSize(24, 24) * ratio);

        // The smallest window: still nothing over the tool buttons.
        w.resize(w.minimumSize());
        QTest::qWait(300);
        CheckTopBar(w);
        QVERIFY(w.Controls().searchEdit->width() >= 60);
        Shoot(w, QStringLiteral("main-window-minimum"));
    }

    void ReadmeWindowFitsToo() {
        WorkDir dir;
        FormRig r(dir);
        r.form->Controls().readmeAction->trigger();
        HelpWindow* help = r.form->Help();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*help), 10000);
        QTest::qWait(300);
        CheckOnScreen(*help);
        help->FindEdit()->setText(QStringLiteral("热键"));
        QTest::qWait(100);
        Shoot(*help, QStringLiteral("help-window"));
    }

    // The box of an attachment that did not open, over the window.
    void FailedLaunchBoxFits() {
        WorkDir dir;
        WriteLongNamesMap(dir);
        FormRig r(dir);
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*r.form), 10000);
        ShellOpenResult failure;
        failure.ok = false;
        failure.target = dir.Path(QStringLiteral("报告/第三季度总结.odt"));
        failure.reason = QStringLiteral("没有能打开这种文件的程序");
        failure.folder = dir.Path(QStringLiteral("报告"));
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Closed however the checks end, so that a failed one cannot leave the test waiting.
            const auto close = qScopeGuard([box] { box->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QTRY_VERIFY_WITH_TIMEOUT(Framed(*box), 10000);
            QTest::qWait(300);
            CheckOnScreen(*box);
            Shoot(*box, QStringLiteral("failed-launch"));
            checked = true;
        });
        // No box at all must not leave the test waiting either.
        QTimer::singleShot(30000, r.form.get(), [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        ShowLaunchFailure(r.form.get(), failure);
        QVERIFY(checked);
    }
};

ZELVANE_QTEST(ScaleGeometryTest)
#include "ScaleGeometryTest.moc"
