// The top bar as the window narrows: the note gives way, then the search box.
#include <QtTest>

#include "shell/TopBarLayout.h"
#include "tests/support/QtTestRunner.h"

namespace zelvane {

class TopBarLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void NothingOverlapsTheToolBarAtAnyWidth() {
        const int bar = 450;
        const int minimum = MinimumTopBarWidth(bar);
        int lastNote = -1, lastSearch = -1;
        for (int w = minimum; w <= 1200; ++w) {
            const TopBarPlaces p = PlaceTopBar(w, bar);
            QVERIFY(p.note.left() >= bar && p.search.left() >= bar + 1);
            QVERIFY(!p.note.intersects(p.search));
            QVERIFY(p.search.right() < w);
            QVERIFY(p.search.width() >= kMinSearchWidth && p.search.width() <= kSearchWidth);
            // Growing the window grows the search box first, then the note.
            QVERIFY(p.search.width() >= lastSearch && p.note.width() >= lastNote);
            if (p.note.width() > 0) QCOMPARE(p.search.width(), kSearchWidth);
            lastNote = p.note.width();
            lastSearch = p.search.width();
        }
        // The design's places at the design's width.
        const TopBarPlaces design = PlaceTopBar(775, bar);
        QCOMPARE(design.search, QRect(775 - 121 - 4, 5, 121, 21));
        QCOMPARE(design.note, QRect(bar, 0, 775 - 121 - 8 - bar, 31));
        QCOMPARE(PlaceTopBar(minimum, bar).search.width(), kMinSearchWidth);
        QCOMPARE(PlaceTopBar(minimum, bar).note.width(), 0);
    }
};

}  // namespace zelvane

ZELVANE_QTEST(zelvane::TopBarLayoutTest)
#include "TopBarLayoutTest.moc"
