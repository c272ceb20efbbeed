// What a screen reader is told as things change: the node under the focus
// cell as the keys, a click or a relayout move it, and the names of cells
// and of the status bar's text as they change. Run with Qt's AT-SPI bridge
// active (with_bridge.sh); the events are caught before they reach the bus.
#include <QAccessible>
#include <QListWidget>
#include <QSet>

#include "grid/GridAccessible.h"
#include "shell/FindListControl.h"
#include "shell/AppSetup.h"
#include "tests/gui/AccessibleProbe.h"
#include "tests/gui/KeyRig.h"
#include "view/Navigation.h"

using namespace zelvane;
using namespace zelvane::testing;

class AccessibleEventsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        SetUpApplication(*qApp);
        // Without the bridge nothing would be told and every test here would fail.
        QTRY_VERIFY2(QAccessible::isActive(), "no assistive-technology bridge");
        QAccessible::installUpdateHandler(&Record);
    }
    void init() { Events().clear(); }

    // A relayout tells the name of each cell already made whose node changed, and no other.
    void aRelayoutTellsTheCellsThatChanged() {
        LoneGrid g(MakeMap(4, {{1, 2}, {1, 3}, {2, 4}}));
        g.Show(1);
        for (int i = 0; i < kGridCols * kGridRows; ++i) Table(g.grid.get())->child(i);
        const auto before = g.state.grid.CellNode;
        Events().clear();
        g.Show(2);
        QSet<int> changed, told;
        for (int c = 0; c < kGridCols; ++c)
            for (int r = 0; r < kGridRows; ++r)
                if (g.state.grid.CellNode[c][r] != before[c][r]) changed << r * kGridCols + c;
        for (const Heard& h : Events()) {
            if (h.type != QAccessible::NameChanged) continue;
            QCOMPARE(h.object, g.grid.get());
            told << h.child;
        }
        QVERIFY(!changed.isEmpty());
        QCOMPARE(told, changed);
        QCOMPARE(CellOf(g.grid.get(), 5, 14)->text(QAccessible::Name), QStringLiteral("N2"));

    }

    // Arrows, Home, Enter, a click and a relayout each tell the node under the focus cell.
    void focusFollowsTheKeys() {
        KeyRig k;
        QWidget* grid = k.ui().grid;
        auto last = [&] {
            QCoreApplication::processEvents();
            const QList<Heard> focus = FocusEvents(grid);
            return focus.isEmpty() ? Heard{} : focus.last();
        };
        k.tabToGrid();
        QCOMPARE(last().child, GridAccessible::ChildIndex(5, 14));
        QCOMPARE(last().name, QStringLiteral("N1"));
        QVERIFY(CellOf(grid, 5, 14)->state().focused);
        k.key(Qt::Key_Right);
        QCOMPARE(last().name, QStringLiteral("工作计划"));
        QVERIFY(CellOf(grid, 6, 14)->state().focused);
        QVERIFY(!CellOf(grid, 5, 14)->state().focused);
        QCOMPARE(Table(grid)->focusChild(), CellOf(grid, 6, 14));
        k.key(Qt::Key_Down);
        QCOMPARE(last().child, GridAccessible::ChildIndex(6, 15));
        QCOMPARE(last().name, QStringLiteral("文档"));
        k.key(Qt::Key_Home);
        QCOMPARE(last().child, GridAccessible::ChildIndex(5, 14));

        // Enter on the first son: it becomes current and the focus follows it
        // into the centre; only that is said, not the cell it left.
        k.key(Qt::Key_Right);
        last();
        Events().clear();
        k.key(Qt::Key_Return);
        QCOMPARE(k.grid().CurNode(), 2);
        last();
        QCOMPARE(FocusEvents(grid).size(), 1);
        QCOMPARE(last().child, GridAccessible::ChildIndex(5, 14));
        QCOMPARE(last().name, QStringLiteral("工作计划"));

        // A relayout that puts another node under the focus cell says so.
        k.key(Qt::Key_Left);  // (4,14): node 1
        QCOMPARE(last().name, QStringLiteral("N1"));
        Events().clear();
        ShowInCentre(k.window().State(), 5, k.window());  // now (4,14) holds 2
        QCOMPARE(last().child, GridAccessible::ChildIndex(4, 14));
        QCOMPARE(last().name, QStringLiteral("工作计划"));
        bool renamed = false;
        for (const Heard& h : Events())
            renamed |= h.type == QAccessible::NameChanged && h.child == GridAccessible::ChildIndex(4, 14);
        QVERIFY(renamed);
        // One that leaves it as it was says nothing.
        Events().clear();
        ShowInCentre(k.window().State(), 5, k.window());
        QVERIFY(FocusEvents(grid).isEmpty());

        // A press in the run area runs the attachment and moves the focus cell there.
        ShowInCentre(k.window().State(), 1, k.window());
        Events().clear();
        k.rig->Press(6, 15, k.window().Controls().grid->ColumnWidth() - 5);
        QCOMPARE(last().child, GridAccessible::ChildIndex(6, 15));
        QCOMPARE(last().name, QStringLiteral("文档"));

        // While the search box has the focus, the grid does not take it by a relayout.
        k.ui().searchEdit->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Events().clear();
        ShowInCentre(k.window().State(), 2, k.window());
        QVERIFY(FocusEvents(grid).isEmpty());
    }

    // The find list keeps the keyboard in the search box: the row chosen by
    // Up and Down is told, and the search box again when none is chosen.
    void findListRowsAreTold() {
        KeyRig k;
        QLineEdit* search = k.ui().searchEdit;
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(search, QStringLiteral("gz"));
        QListWidget* list = k.window().FindList()->List();
        QVERIFY(list->count() >= 2);
        auto lastFocus = [] {
            for (qsizetype i = Events().size() - 1; i >= 0; --i)
                if (Events()[i].type == QAccessible::Focus) return Events()[i];
            return Heard{};
        };
        Events().clear();
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(lastFocus().object, list);
        QCOMPARE(lastFocus().name, list->item(0)->data(Qt::AccessibleTextRole).toString());
        QVERIFY(lastFocus().name.contains(QStringLiteral("按拼音找到")));
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(lastFocus().name, list->item(1)->data(Qt::AccessibleTextRole).toString());
        QTest::keyClick(search, Qt::Key_Up);
        QTest::keyClick(search, Qt::Key_Up);  // none chosen
        QCOMPARE(lastFocus().object, search);
        QCOMPARE(lastFocus().name, QStringLiteral("搜索节点"));
        QTest::keyClick(search, Qt::Key_Down);
        Events().clear();
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(lastFocus().object, search);
    }

    // The status bar's text is its label's name: each change is told.
    void statusTextChangesAreTold() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);  // (6,15): 文档
        QCOMPARE(k.ui().statusText->text(), QStringLiteral("./doc.txt"));
        QCOMPARE(Name(k.ui().statusText), QStringLiteral("./doc.txt"));
        bool told = false;
        for (const Heard& h : Events())
            told |= h.object == k.ui().statusText && h.type == QAccessible::NameChanged &&
                    h.name == QStringLiteral("./doc.txt");
        QVERIFY(told);
    }
};

QTEST_MAIN(AccessibleEventsTest)
#include "AccessibleEventsTest.moc"
