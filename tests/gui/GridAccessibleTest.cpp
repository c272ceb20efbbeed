// The map grid as assistive technologies see it through Qt's interfaces: a
// table of named cells, the current node selected, the cells' actions, and
// the names of the window's and the dialogs' controls. What is told as things
// change needs a screen reader's bus: tests/a11y.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "grid/GridAccessible.h"
#include "grid/GridCellAccessible.h"
#include "platform/QtText.h"
#include "shell/AppSetup.h"
#include "shell/FindListControl.h"
#include "tests/gui/AccessibleProbe.h"
#include "tests/gui/KeyRig.h"
#include "view/Layout.h"
#include "view/Navigation.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Backspace on the grid is the Back key, so this returns to the node shown before the last
// navigation; cellActions uses it to bring node 1 back to the centre after showing node 2.
void Back(KeyRig& k) { k.key(Qt::Key_Backspace); }

// Every cell against the grid it shows: named by its node exactly when it
// holds one, with the node's actions, and only the centre selected.
void CheckEveryCell(LoneGrid& g) {
    // The grid's own accessible interface must be a table whose children are exactly its cells, 29
    // rows by 11 columns, so that child count, table size and the loops' kGridRows and kGridCols
    // all agree.
    QAccessibleInterface* table = Table(g.grid.get());
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* t = table->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 29);
    QCOMPARE(t->columnCount(), 11);
    QCOMPARE(table->childCount(), 29 * 11);
    int nodes = 0;
    for (int row = 0; row < kGridRows; ++row) {
        for (int col = 0; col < kGridCols; ++col) {
            const QString at = QStringLiteral("(%1,%2)").arg(col).arg(row);
            // cellAt takes (row, col), the reverse of CellNode[col][row] and of CellOf(grid, col,
            // row) below, so each lookup here swaps the pair on purpose.
            QAccessibleInterface* cell = t->cellAt(row, col);
            QVERIFY2(cell && cell->isValid(), qPrintable(at));
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), col);
            // Children are numbered row by row: cell (col 6, row 15) is child 15 * 11 + 6 = 171.
            // The pointer comparison requires cellAt and child to return the same interface
            // object, not merely equal ones.
            QCOMPARE(table->child(row * kGridCols + col), cell);  // one interface per cell
            QCOMPARE(table->indexOfChild(cell), row * kGridCols + col);
            QCOMPARE(cell->parent(), table);
            // A hit test at the centre of the cell's rectangle must land on that same cell, so the
            // geometry the cell reports matches the table's childAt.
            const QPoint middle = cell->rect().center();
            QCOMPARE(table->childAt(middle.x(), middle.y()), cell);
            const int n = g.state.grid.CellNode[col][row];
            const QStringList actions = cell->actionInterface()->actionNames();
            // A cell counts as filled only when HoldsNode accepts its entry. Filled cells are
            // named by the node's name, converted from its stored encoding, and offer show, open
            // and the menu in that order.
            if (HoldsNode(n)) {
                ++nodes;
                QCOMPARE(cell->text(QAccessible::Name), GbToQString(g.state.Nodes().Items[n].Name));
                QVERIFY2(!cell->text(QAccessible::Description).isEmpty(), qPrintable(at));
                QCOMPARE(actions, (QStringList{"显示", "打开", QAccessibleActionInterface::showMenuAction()}));
            } else {
                QVERIFY2(cell->text(QAccessible::Name).isEmpty(), qPrintable(at));
                QVERIFY2(cell->text(QAccessible::Description).isEmpty(), qPrintable(at));
                QVERIFY2(actions.isEmpty(), qPrintable(at));
                // An empty cell must also refuse focus, so a screen reader's navigation cannot
                // stop on it.
                QVERIFY(!cell->state().focusable);
            }
            // Only the centre cell may be selected, and only when it holds a node. With the pivot
            // moved to another column the centre is empty and no cell is selected.
            const bool centre = col == kCentreCol && row == kChainRow;
            QCOMPARE(cell->tableCellInterface()->isSelected(), centre && HoldsNode(n));
            QCOMPARE(bool(cell->state().selected), centre && HoldsNode(n));
        }
    }
    // Stops a layout with no nodes at all from passing every check above without testing anything.
    QVERIFY(nodes > 0);
    const bool current = HoldsNode(g.state.grid.CurNode());
    QCOMPARE(t->selectedCellCount(), current ? 1 : 0);
    if (current) QCOMPARE(t->selectedCells().value(0), t->cellAt(kChainRow, kCentreCol));
    // One past the last row, one past the last column and a negative row must each give no cell.
    QVERIFY(!t->cellAt(29, 0) && !t->cellAt(0, 11) && !t->cellAt(-1, 0));
}

}  // namespace

class GridAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Where a cell stands and what its node holds.
    void cellWords_data() {
        // "said" holds pieces the description must contain and "unsaid" pieces it must not
        // contain, for the cell at (col, row).
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("unsaid");
        // Only the first line of the centre's two-line note is spoken, and the centre is never
        // called a father or a son.
        QTest::newRow("centre") << 5 << 14 << "当前" << QStringList{"当前节点", "备注：第一行"}
                                << QStringList{"第二行", "父节点", "子节点"};
        QTest::newRow("first father") << 4 << 14 << "父甲" << QStringList{"父节点（链上）"}
                                      << QStringList{"子节点", "备注"};
        // Node 3 is node 2's father, so one column further left it is described as the second
        // layer of the chain.
        QTest::newRow("father's father") << 3 << 14 << "祖" << QStringList{"父节点（链上第2层）"}
                                         << QStringList{};
        QTest::newRow("another father") << 4 << 13 << "父乙" << QStringList{"父节点（其他）"}
                                        << QStringList{};
        QTest::newRow("first son, file there") << 6 << 14 << "子甲"
                                               << QStringList{"子节点（链上）", "a.txt"}
                                               << QStringList{"文件不存在", "网址"};
        // Node 6's attachment lies under a folder that is never created, so its description adds
        // that the file does not exist.
        QTest::newRow("another son, file gone") << 6 << 15 << "子乙"
                                                << QStringList{"子节点（其他）", "丢失.pdf", "文件不存在"}
                                                << QStringList{};
        QTest::newRow("web address") << 6 << 16 << "网" << QStringList{"网址", "https://example.org"}
                                     << QStringList{"文件不存在"};
        // An empty cell has no name and no word about a node.
        QTest::newRow("empty cell") << 0 << 0 << "" << QStringList{} << QStringList{"节点"};
    }
    void cellWords() {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QStringList, said);
        QFETCH(QStringList, unsaid);
        // 3 -> 2 -> 1 (current), 4 -> 1; 1 -> 5, 6, 7.
        auto map = MakeMap(7, {{2, 1}, {4, 1}, {3, 2}, {1, 5}, {1, 6}, {1, 7}});
        // Index 0 is a placeholder so that names[i] is node i's name for i from 1 to 7.
        const char* names[] = {"", "当前", "父甲", "祖", "父乙", "子甲", "子乙", "网"};
        for (int i = 1; i <= 7; ++i) map->Items[i].Name = Utf8ToGb18030(names[i]);
        map->Items[1].Note = Utf8ToGb18030("第一行\n第二行");
        LoneGrid g(std::move(map));
        // Opening a.txt for writing creates it, so node 5's attachment exists on disk while node
        // 6's does not.
        QFile file(g.files.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        g.state.Nodes().Items[5].Attach = Utf8ToGb18030(g.files.filePath("a.txt").toStdString());
        g.state.Nodes().Items[6].Attach = Utf8ToGb18030(g.files.filePath("不在/丢失.pdf").toStdString());
        // Marked as a web address, node 7's attachment is described as one and never checked as a
        // missing file.
        g.state.Nodes().Items[7].IsUrl = true;
        g.state.Nodes().Items[7].Attach = "https://example.org";
        g.Show(1);

        QAccessibleInterface* cell = CellOf(g.grid.get(), col, row);
        QCOMPARE(cell->text(QAccessible::Name), name);
        const QString description = cell->text(QAccessible::Description);
        for (const QString& s : said) QVERIFY2(description.contains(s), qPrintable(description));
        for (const QString& s : unsaid) QVERIFY2(!description.contains(s), qPrintable(description));
    }

    // Empty cells, a column full on both halves, and the pivot at either edge.
    void everyCellOfSeveralLayouts() {
        // Node 1 has 16 fathers (2..17) and 15 sons (18..32).
        auto map = MakeMap(32);
        RecordingNotifier quiet;
        // 16 fathers are more than the 14 rows above the chain row, and 15 sons more than the 14
        // rows below it, so both halves of the columns beside the pivot fill completely.
        for (Word f = 2; f <= 17; ++f) AddLink(*map, f, 1, quiet);
        for (Word s = 18; s <= 32; ++s) AddLink(*map, 1, s, quiet);
        LoneGrid g(std::move(map));

        g.Show(1);  // column 5's right neighbour 18 has one father; column 4 is full above
        for (int row = 0; row < kChainRow; ++row) QVERIFY(HoldsNode(g.state.grid.CellNode[4][row]));
        for (int row = kChainRow + 1; row < kGridRows; ++row)
            QVERIFY(HoldsNode(g.state.grid.CellNode[6][row]));
        CheckEveryCell(g);
        // The top cell of the fathers' column and the bottom cell of the sons' column are other
        // fathers and sons, off the chain.
        QCOMPARE(CellOf(g.grid.get(), 4, 0)->text(QAccessible::Description), QStringLiteral("父节点（其他）"));
        QCOMPARE(CellOf(g.grid.get(), 6, 28)->text(QAccessible::Description), QStringLiteral("子节点（其他）"));

        // The second argument places the pivot column. Node 1 then sits at (0,14), and the centre
        // at (5,14) is empty.
        g.Show(1, 0);  // pivot in column 0: the centre is empty, nothing is selected
        QVERIFY(!HoldsNode(g.state.grid.CurNode()));
        CheckEveryCell(g);
        QCOMPARE(CellOf(g.grid.get(), 0, 14)->text(QAccessible::Name), QStringLiteral("N1"));

        g.Show(1, 10);  // pivot in column 10
        CheckEveryCell(g);
        QCOMPARE(CellOf(g.grid.get(), 10, 14)->text(QAccessible::Name), QStringLiteral("N1"));
        // With node 1 at the right edge its first father, node 2, takes column 9 on the same row.
        QCOMPARE(CellOf(g.grid.get(), 9, 14)->text(QAccessible::Name), QStringLiteral("N2"));
    }

    // "显示", "打开" and the node menu do what Enter, Ctrl+Enter and the menu key do.
    void cellActions() {
        KeyRig k;
        QWidget* grid = k.ui().grid;
        // The attachment may be opened as a URL or started as a program, so the count adds both
        // lists.
        const int launched = k.rig->launcher.urls.size() + k.rig->launcher.programs.size();
        CellOf(grid, 6, 15)->actionInterface()->doAction(GridCellAccessible::OpenAction());
        // doAction only queues the open: the count is unchanged right after the call, and
        // QTRY_COMPARE lets the event loop run until it rises by one.
        QCOMPARE(k.rig->launcher.urls.size() + k.rig->launcher.programs.size(), launched);  // not yet
        QTRY_COMPARE(k.rig->launcher.urls.size() + k.rig->launcher.programs.size(), launched + 1);
        QCOMPARE(k.grid().CurNode(), 1);  // the view stays

        // The menu action on (6,16) must pop up the node menu and make that cell's node, 4, the
        // one the menu acts on.
        CellOf(grid, 6, 16)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_COMPARE(k.rig->prompts.popups.size(), 1);
        QCOMPARE(k.rig->prompts.popups[0], k.ui().nodeMenu);
        QCOMPARE(k.grid().SelNode, 4);

        CellOf(grid, 6, 14)->actionInterface()->doAction(GridCellAccessible::ShowAction());
        QTRY_COMPARE(k.grid().CurNode(), 2);
        // A node off the chain row becomes current too, not only its column's pivot.
        Back(k);
        QTRY_COMPARE(k.grid().CurNode(), 1);
        // Showing the node at (6,16), below the chain row, makes node 4 current directly rather
        // than the pivot of its column.
        CellOf(grid, 6, 16)->actionInterface()->doAction(GridCellAccessible::ShowAction());
        QTRY_COMPARE(k.grid().CurNode(), 4);

        // An empty cell offers nothing and does nothing.
        QAccessibleInterface* empty = CellOf(grid, 0, 0);
        QVERIFY(empty->actionInterface()->actionNames().isEmpty());
        empty->actionInterface()->doAction(GridCellAccessible::ShowAction());
        // Gives any queued action time to run, so the unchanged current node shows that nothing
        // was done.
        QTest::qWait(20);
        QCOMPARE(k.grid().CurNode(), 4);
    }

    // The search box, the status bar and the find list's rows.
    void windowControlsNamed() {
        KeyRig k;
        QCOMPARE(Name(k.ui().searchEdit), QStringLiteral("搜索节点"));
        QCOMPARE(Name(k.ui().statusBar), QStringLiteral("状态栏"));
        k.rig->Move(6, 15);
        QCOMPARE(k.ui().statusText->text(), QStringLiteral("./doc.txt"));
        QCOMPARE(Name(k.ui().statusText), QStringLiteral("./doc.txt"));

        struct Typed {
            const char* text;
            const char* heard;
        };
        // The note gives node 4 a way to match "周报" that its name does not.
        k.window().State().Nodes().Items[4].Note = Utf8ToGb18030("周报在这里");
        for (const Typed& t : {Typed{"工作", "工作计划，按名称找到"}, Typed{"gzjh", "工作计划，按拼音找到"},
                               Typed{"doc.t", "文档，按附件找到：./doc.txt"},
                               Typed{"周报", "N4，按备注找到：周报在这里"}}) {
            // setText without key events still refreshes the find list, so each row is read
            // straight after.
            k.ui().searchEdit->setText(QString::fromUtf8(t.text));
            QListWidget* list = k.window().FindList()->List();
            QVERIFY2(list->count() > 0, t.text);
            // The first row's accessible text gives the name and how it matched; attachment and
            // note matches add the matched text after a colon.
            QCOMPARE(list->item(0)->data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(t.heard));
        }
    }

    // Every field a user can reach in every dialog has a name.
    void dialogFieldsNamed() {
        KeyRig k;
        QStringList opened;
        QMap<QString, QString> attribute;
        // The handler runs for every dialog opened. It records the title, checks the names and
        // rejects, so each trigger returns before the next one.
        k.onDialog([&](QDialog& d) {
            opened << d.windowTitle();
            for (QWidget* w : d.findChildren<QWidget*>()) {
                // Only widgets visible in the dialog and reachable with Tab must be named.
                if (!w->isVisibleTo(&d) || !(w->focusPolicy() & Qt::TabFocus)) continue;
                const QString name = Name(w);
                QVERIFY2(!name.isEmpty(), qPrintable(d.windowTitle() + ": " + w->metaObject()->className() +
                                                     " " + w->objectName()));
                // The attribute dialog opens twice, for edit and for new node; the map keeps the
                // names from the later one.
                if (d.windowTitle() == QStringLiteral("属性")) attribute[w->objectName()] = name;
            }
            d.reject();
        });
        const auto& ui = k.ui();
        ui.settingsAction->trigger();
        ui.newMapAction->trigger();
        ui.exportAction->trigger();
        ui.importAction->trigger();
        ui.checkAttachmentsAction->trigger();
        // The right click sets the cell the node actions work on: the centre for editing, new node
        // and copy, then node 2's cell as the target of the paste.
        k.rig->RightClick(5, 14);
        ui.editAttributesAction->trigger();
        ui.newNodeAction->trigger();
        ui.copyNodeAction->trigger();
        k.rig->RightClick(6, 14);
        ui.pasteNodeAction->trigger();
        // Eight triggers and eight titles, in order, so each action opened exactly one dialog and
        // it was the one expected.
        QCOMPARE(opened, (QStringList{"设置", "新建文档", "导出", "导入", "检查附件", "属性", "属性",
                                      "请选择粘贴内容"}));
        QCOMPARE(attribute.value("nameEdit"), QStringLiteral("名称"));
        QCOMPARE(attribute.value("attachEdit"), QStringLiteral("附件"));
        QCOMPARE(attribute.value("paramEdit"), QStringLiteral("参数"));
        QCOMPARE(attribute.value("noteEdit"), QStringLiteral("备注"));
    }
};

ZELVANE_QTEST(GridAccessibleTest)
#include "GridAccessibleTest.moc"
