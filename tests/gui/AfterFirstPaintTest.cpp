// Work held back until the first frame: once after the first paint, and
// still once when the widget never paints.
#include <QTest>
#include <QWidget>

#include "shell/AfterFirstPaint.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;

class AfterFirstPaintTest : public QObject {
    Q_OBJECT
private slots:
    void onceAfterTheFirstPaint() {
        QWidget widget;
        int runs = 0;
        AfterFirstPaint(widget, [&] { ++runs; });
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 500);  // well before the one-second backstop
        widget.repaint();
        widget.hide();
        widget.show();
        QTest::qWait(1300);  // past the backstop: nothing more
        QCOMPARE(runs, 1);
    }

    void onceWhenNeverPainted() {
        QWidget widget;  // never shown
        int runs = 0;
        AfterFirstPaint(widget, [&] { ++runs; });
        QTest::qWait(300);
        QCOMPARE(runs, 0);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 3000);
        QTest::qWait(300);
        QCOMPARE(runs, 1);
    }

    void nothingAfterTheWidgetIsGone() {
        int runs = 0;
        {
            QWidget widget;
            AfterFirstPaint(widget, [&] { ++runs; });
        }
        QTest::qWait(1300);
        QCOMPARE(runs, 0);
    }
};

ZELVANE_QTEST(AfterFirstPaintTest)
#include "AfterFirstPaintTest.moc"
