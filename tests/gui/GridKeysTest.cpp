// The keyboard on the grid: Tab order, the focus cell and the keys acting on
// it as a click would, and the node menu's shortcuts.
#include <QAction>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>

#include "dialogs/AttributeDialog.h"
#include "shell/AppSetup.h"
#include "shell/FindListControl.h"
#include "shell/TrayIcon.h"
#include "tests/gui/KeyRig.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

class GridKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // The search box is made as the window is first shown: it still has the
    // focus then, and what is typed goes into it.
    void theFirstWindowStartsInTheSearchBox() {
        KeyRig k;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.ui().searchEdit));
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QCOMPARE(k.ui().searchEdit->text(), QString("abc"));
    }

    void tabReachesTheGridAndTheFocusStartsAtTheCentre() {
        KeyRig k;
        k.grid().SelCol = 0, k.grid().SelRow = 0;
        k.tabToGrid();
        QVERIFY(k.ui().grid->hasFocus());
        QCOMPARE(k.focus(), Cell(5, 14));
        QCOMPARE(k.ui().statusText->text(), QString("./root.txt"));
        // Back and Forward are off with no history: Tab passes over them.
        QVERIFY(!k.ui().backButton->isEnabled() && !k.ui().forwardButton->isEnabled());
        const QList<QWidget*> after = {k.ui().startButton, k.ui().helpButton, k.ui().rootButton,
                                       k.ui().centreButton};
        for (QWidget* next : after) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        for (int i = 0; i < int(after.size()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(k.ui().grid->hasFocus());
        QCOMPARE(k.focus(), Cell(5, 14));
    }

    void arrowsMoveToTheNearestNode() {
        KeyRig k;
        k.tabToGrid();
        const struct {
            Qt::Key key;
            Cell to;
        } steps[] = {
            {Qt::Key_Right, {6, 14}}, {Qt::Key_Down, {6, 15}},  {Qt::Key_Down, {6, 16}},
            {Qt::Key_Down, {6, 16}},  // nothing below
            {Qt::Key_Left, {5, 14}},  // column 5 has no row 16: its nearest node
            {Qt::Key_Left, {4, 14}},  {Qt::Key_Left, {4, 14}},  // the chain ends
            {Qt::Key_Up, {4, 14}},    {Qt::Key_Right, {5, 14}}, {Qt::Key_Right, {6, 14}},
            {Qt::Key_Right, {7, 14}}, {Qt::Key_Right, {7, 14}}, {Qt::Key_Home, {5, 14}},
        };
        for (const auto& s : steps) {
            k.key(s.key);
            QCOMPARE(k.focus(), s.to);
        }
        k.key(Qt::Key_Down);  // from the centre: column 5 holds nothing below
        QCOMPARE(k.focus(), Cell(5, 14));
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);
        QCOMPARE(k.ui().statusText->text(), QString("./doc.txt"));  // node 3's attachment
        k.key(Qt::Key_Down);
        QCOMPARE(k.ui().statusText->text(), QString());  // node 4 has none
    }

    // The pointer's focus frame is faint: keys also mark the cell in the
    // highlight colour, until the pointer moves to another cell.
    void theKeyboardsFocusCellIsMarked() {
        KeyRig k;
        NodeGridWidget* grid = k.ui().grid;
        const QColor highlight = grid->palette().color(QPalette::Highlight);
        auto marked = [&](int col, int row) {
            const QImage image = grid->grab(grid->CellRect(col, row)).toImage();
            return image.pixelColor(8, 19) == highlight;
        };
        QVERIFY(!marked(5, 14));
        k.tabToGrid();
        k.key(Qt::Key_Right);
        QVERIFY(grid->KeyFocusShown());
        QVERIFY(marked(6, 14));
        QVERIFY(!marked(5, 14));
        k.ui().searchEdit->setFocus();  // the grid without the focus: no mark
        QVERIFY(!marked(6, 14));
        k.ui().grid->setFocus();
        QVERIFY(marked(6, 14));
        k.rig->Move(6, 15);
        QVERIFY(!grid->KeyFocusShown());
        QVERIFY(!marked(6, 15));
    }

    void enterNavigatesAsAClickAndTheFocusFollows() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);  // node 3 in the lower half of column 6
        k.key(Qt::Key_Return);
        QCOMPARE(k.grid().MidCol, Word(6));
        QCOMPARE(k.grid().CellNode[6][14], 3);
        QCOMPARE(k.focus(), Cell(6, 14));
        QCOMPARE(Entries(k.rig->Nodes().Items[1].Sons), (std::vector<Word>{3, 2, 4}));
        k.key(Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter too
        QCOMPARE(k.grid().CurNode(), 3);
        QCOMPARE(k.grid().MidCol, Word(5));
        QCOMPARE(k.focus(), Cell(5, 14));
        QVERIFY(k.ui().backButton->isEnabled());
        QVERIFY(k.rig->launcher.urls.isEmpty());
        k.key(Qt::Key_Return);  // the centre: nothing
        QCOMPARE(k.grid().CurNode(), 3);
    }

    // A pivot in the last column: the focus follows, the edge stops it.
    void aPivotAtTheGridsEdge() {
        WorkDir dir;
        // The chain 1-2-3-4-5-6 fills columns 5..10; 5's second son 7 is at (10,15).
        SaveMap(*MakeMap(7, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 7}}),
                dir.Native("e.zelv"));
        dir.WriteIni("[常规]\n打开文件=e.zelv\n音效=0\n");
        FormRig r(dir);
        NodeGridWidget* grid = r.form->Controls().grid;
        grid->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 6; ++i) QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(r.Grid().SelCol, 10);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(r.Grid().CellNode[10][15], 7);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(r.Grid().MidCol, Word(10));
        QCOMPARE(r.Grid().CellNode[10][14], 7);
        QCOMPARE(r.Grid().SelCol, 10);
        QCOMPARE(r.Grid().SelRow, 14);
        QTest::keyClick(grid, Qt::Key_Right);  // the edge
        QCOMPARE(r.Grid().SelCol, 10);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(r.Grid().SelCol, 9);
        QCOMPARE(r.Grid().CellNode[9][r.Grid().SelRow], 5);
        QTest::keyClick(grid, Qt::Key_Home);  // the centre cell, whatever the pivot
        QCOMPARE(r.Grid().SelCol, 5);
        QCOMPARE(r.Grid().SelRow, 14);
    }

    void ctrlEnterRunsTheAttachment() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);
        k.key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.rig->launcher.urls, QList<QUrl>{QUrl::fromLocalFile(k.dir.Path("doc.txt"))});
        QCOMPARE(k.grid().CurNode(), 1);
        QCOMPARE(k.focus(), Cell(6, 15));
        QVERIFY(!k.ui().backButton->isEnabled());
        k.key(Qt::Key_Down);  // node 4 has no attachment: Ctrl+Enter navigates as the click does
        k.key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.grid().MidCol, Word(6));
        QCOMPARE(k.rig->launcher.urls.size(), 1);
    }

    void menuKeyAndShiftF10OpenTheNodeMenuAtTheCell() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Menu);
        QCOMPARE(k.rig->prompts.popups, QList<QMenu*>{k.ui().nodeMenu});
        QVERIFY(!k.ui().deleteLinkAction->isEnabled());  // the centre cell
        k.key(Qt::Key_Right);
        k.key(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(k.rig->prompts.popups.size(), 2);
        QVERIFY(k.ui().deleteLinkAction->isEnabled());
        QCOMPARE(k.grid().SelNode, 2);
        k.key(Qt::Key_F10);  // F10 alone is not the menu
        QCOMPARE(k.rig->prompts.popups.size(), 2);
        k.grid().SelCol = 0;  // an empty cell, as the pointer can leave it
        k.key(Qt::Key_Menu);
        QCOMPARE(k.rig->prompts.popups.size(), 2);
    }

    void theNodeMenusShortcutsActOnTheFocusCell() {
        KeyRig k;
        QCOMPARE(k.ui().editAttributesAction->text(), QString("编辑属性..."));
        QCOMPARE(k.ui().editAttributesAction->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(k.ui().newNodeAction->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(k.ui().deleteLinkAction->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(k.ui().copyNodeAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(k.ui().pasteNodeAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        k.tabToGrid();
        k.key(Qt::Key_Right);  // node 2
        k.onDialog([](QDialog& d) {
            QCOMPARE(static_cast<AttributeDialog&>(d).Controls().nameEdit->text(),
                     QString("工作计划"));
        });
        k.key(Qt::Key_F2);
        bool father = true;
        k.onDialog([&](QDialog& d) {
            father = static_cast<AttributeDialog&>(d).Controls().fatherChoice->isChecked();
        });
        k.key(Qt::Key_Insert);
        QVERIFY(!father);
        k.key(Qt::Key_Insert, Qt::ShiftModifier);
        QVERIFY(father);
        QCOMPARE(k.shown, QStringList(3, "zelvane::AttributeDialog"));

        k.onDialog();
        k.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(k.window().State().CopiedNode, Word(2));
        k.key(Qt::Key_Home);
        k.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(k.shown.last(), QString("zelvane::PasteDialog"));

        // Delete asks first; Cancel keeps the link, OK removes it.
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);  // node 3
        k.onDialog([](QDialog& d) { d.done(QMessageBox::Cancel); });
        k.key(Qt::Key_Delete);
        QCOMPARE(k.shown.last(), QString("QMessageBox"));
        QCOMPARE(Entries(k.rig->Nodes().Items[1].Sons), (std::vector<Word>{2, 3, 4}));
        k.onDialog([](QDialog& d) { d.done(QMessageBox::Ok); });
        k.key(Qt::Key_Delete);
        QCOMPARE(Entries(k.rig->Nodes().Items[1].Sons), (std::vector<Word>{2, 4}));
        const qsizetype dialogs = k.shown.size();
        k.key(Qt::Key_Home);
        k.key(Qt::Key_Delete);  // never the centre's link
        k.grid().SelCol = 0;    // an empty cell: no key acts
        for (int key : {Qt::Key_F2, Qt::Key_Insert, Qt::Key_Delete}) k.key(key);
        QCOMPARE(k.shown.size(), dialogs);
        // The keys belong to the grid: in the search box Ctrl+C copies its text.
        k.ui().searchEdit->setFocus();
        k.ui().searchEdit->setText("abc");
        k.ui().searchEdit->selectAll();
        k.window().State().CopiedNode = 0;
        QTest::keyClick(k.ui().searchEdit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(k.window().State().CopiedNode, Word(0));
    }

    void backForwardRootAndSearchKeys() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Return);  // to 2
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Right);
        QCOMPARE(k.focus(), Cell(6, 14));
        QCOMPARE(k.grid().CellNode[6][14], 5);
        k.key(Qt::Key_Return);  // to 5
        QCOMPARE(k.grid().CurNode(), 5);
        k.key(Qt::Key_Backspace);
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 5);
        k.key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 1);

        k.ui().searchEdit->setText("abc");
        for (auto [key, mods] : {std::pair{Qt::Key_F, Qt::ControlModifier},
                                 std::pair{Qt::Key_Slash, Qt::NoModifier}}) {
            k.ui().grid->setFocus();
            k.key(key, mods);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.ui().searchEdit));
            QCOMPARE(k.ui().searchEdit->selectedText(), QString("abc"));
            QCOMPARE(k.ui().searchEdit->text(), QString("abc"));  // "/" typed nothing
        }
    }

    // With nothing behind or ahead, Back and Forward keys leave the view as it is.
    void backAndForwardKeysWithNowhereToGo() {
        KeyRig k;
        k.tabToGrid();
        const auto cells = k.grid().CellNode;
        for (auto [key, mods] : {std::pair{Qt::Key_Left, Qt::AltModifier},
                                 std::pair{Qt::Key_Backspace, Qt::NoModifier},
                                 std::pair{Qt::Key_Right, Qt::AltModifier}}) {
            k.key(key, mods);
            QCOMPARE(k.grid().CurNode(), 1);
            QVERIFY(k.grid().CellNode == cells);
            QVERIFY(!k.ui().backButton->isEnabled() && !k.ui().forwardButton->isEnabled());
        }
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Return);  // to 2, then back: Forward leads to 2 and no further
        k.key(Qt::Key_Backspace);
        k.key(Qt::Key_Right, Qt::AltModifier);
        k.key(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 2);
        QCOMPARE(k.grid().CellNode[5][14], 2);
    }

    // Ctrl+F and "/" lead to the search box, Esc hides the window, from every
    // control that takes the focus; in the search box "/" is typed and the
    // first Esc closes the find list.
    void searchAndEscapeKeysFromEveryControl() {
        KeyRig k;
        const auto& ui = k.ui();
        ui.searchEdit->setText("abc");
        k.tabToGrid();
        k.key(Qt::Key_Right);  // Back on: every tool button can take the focus
        k.key(Qt::Key_Return);
        QVERIFY(ui.backButton->isEnabled());
        const QList<QWidget*> controls = {ui.searchEdit,  ui.grid,       ui.startButton,
                                          ui.helpButton,  ui.rootButton, ui.backButton,
                                          ui.centreButton};
        for (QWidget* control : controls) {
            const QString name = control->objectName() + " " + control->metaObject()->className();
            for (auto [key, mods] : {std::pair{Qt::Key_F, Qt::ControlModifier},
                                     std::pair{Qt::Key_Slash, Qt::NoModifier}}) {
                if (control == ui.searchEdit && key == Qt::Key_Slash) continue;
                control->setFocus(Qt::OtherFocusReason);
                QVERIFY2(control->hasFocus(), qPrintable(name));
                ui.searchEdit->deselect();
                QTest::keyClick(control, key, mods);
                QVERIFY2(ui.searchEdit->hasFocus(), qPrintable(name));
                QCOMPARE(ui.searchEdit->selectedText(), QString("abc"));
                QCOMPARE(ui.searchEdit->text(), QString("abc"));
            }
            control->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(control, Qt::Key_Escape);
            QVERIFY2(!k.window().isVisible() || k.window().isMinimized(), qPrintable(name));
            ToggleMainWindow(k.window());
            QVERIFY(k.window().isVisible() && !k.window().isMinimized());
            QTRY_VERIFY(k.window().isActiveWindow());
        }
        // "/" in the search box is a character of the text.
        ui.searchEdit->setFocus();
        ui.searchEdit->clear();
        QTest::keyClicks(ui.searchEdit, "a/b");
        QCOMPARE(ui.searchEdit->text(), QString("a/b"));

        // Esc with the find list open closes the list, the next Esc hides the window.
        ui.searchEdit->clear();
        QTest::keyClicks(ui.searchEdit, "gz");
        QListWidget* list = k.window().FindList()->List();
        QVERIFY(list->isVisible());
        QTest::keyClick(ui.searchEdit, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(k.window().isVisible() && !k.window().isMinimized());
        QCOMPARE(ui.searchEdit->text(), QString("gz"));
        QTest::keyClick(ui.searchEdit, Qt::Key_Escape);
        QVERIFY(!k.window().isVisible() || k.window().isMinimized());
    }

    void escapeHidesAndTheHotKeyBringsTheSearchBoxBack() {
        KeyRig k;
        k.ui().searchEdit->setText("old");
        k.tabToGrid();
        k.key(Qt::Key_Escape);
        QVERIFY(!k.window().isVisible() || k.window().isMinimized());
        ToggleMainWindow(k.window());  // as the hot key and the tray icon do
        QVERIFY(k.window().isVisible() && !k.window().isMinimized());
        QCOMPARE(k.window().focusWidget(), static_cast<QWidget*>(k.ui().searchEdit));
        QCOMPARE(k.ui().searchEdit->selectedText(), QString("old"));
    }
};

ZELVANE_QTEST(GridKeysTest)
#include "GridKeysTest.moc"
