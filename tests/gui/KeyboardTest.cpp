// The keyboard alone: the grid's focus cell and the keys acting on it, Tab
// order, the menus' shortcuts, the hot key's ready search box and the find list.
#include <QAction>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>

#include "editing/AttribForm.h"
#include "shell/AppSetup.h"
#include "shell/FindListControl.h"
#include "shell/TrayIcon.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Node 6 is the father of the root 1; 1 has sons 2, 3, 4; 2 has son 5.
// Shown: (4,14) 6, (5,14) 1, (6,14) 2, (6,15) 3, (6,16) 4, (7,14) 5.
struct KeyRig {
    // Declared before rig, so members are destroyed in reverse order and the window goes before
    // the working folder holding its files.
    WorkDir dir;
    std::unique_ptr<FormRig> rig;

    // Writes the map, the settings and two empty attachment files before the window is built, so
    // the window starts on m.zelv with root 1 at the centre.
    KeyRig() {
        auto map = MakeMap(6, {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {6, 1}});
        // Absolute paths under the working folder, so the status panel and the launcher's URL can
        // be compared with dir.Path of the same file.
        map->Items[1].Attach = dir.Native("root.txt");
        // Names are stored converted by Utf8ToGb18030; the find list shows them back as the
        // Unicode text the tests type and compare.
        map->Items[2].Name = Utf8ToGb18030("工作计划");
        map->Items[3].Name = Utf8ToGb18030("文档");
        map->Items[3].Attach = dir.Native("doc.txt");
        map->Items[5].Name = Utf8ToGb18030("工资");
        SaveMap(*map, dir.Native("m.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n音效=0\n");
        // Opening for writing creates each file empty, so both attachments point to files that
        // exist.
        for (const char* file : {"root.txt", "doc.txt"}) {
            QFile f(dir.Path(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Built only once the map and settings are on disk.
        rig = std::make_unique<FormRig>(dir);
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));  // window-wide shortcuts need it
    }
    TMForm& form() { return *rig->form; }
    GridState& grid() { return rig->Grid(); }
    // Gives (column, row), the same order as the Cell pairs in the layout comment, so root 1 reads
    // as (5,14).
    QPair<int, int> focus() { return {grid().SelCol, grid().SelRow}; }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        // Sent straight to the grid widget, whichever widget holds the keyboard focus.
        QTest::keyClick(form().NodeGrid, Qt::Key(k), mods);
    }
    // The grid takes the focus from the search box by Tab.
    void tabToGrid() {
        form().SearchEdit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form().SearchEdit, Qt::Key_Tab);
    }
    // Runs `dialog` on the next modal dialog and records its class.
    QStringList shown;
    // Each call replaces the previous hook, but shown keeps growing across calls; with no function
    // the dialog's class is still recorded.
    void onDialog(std::function<void(QDialog&)> dialog = {}) {
        rig->prompts.onDialog = [this, dialog](QDialog& d) {
            shown << d.metaObject()->className();
            if (dialog) dialog(d);
        };
    }
};

using Cell = QPair<int, int>;

}  // namespace

// Every slot builds its own KeyRig, so each test starts on a freshly saved map and a new window.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void tabReachesTheGridAndTheFocusStartsAtTheCentre() {
        KeyRig k;
        // A focus cell far from the centre, so the check below shows that tabbing in puts it on
        // the centre rather than keeping it.
        k.grid().SelCol = 0, k.grid().SelRow = 0;
        k.tabToGrid();
        QVERIFY(k.form().NodeGrid->hasFocus());
        QCOMPARE(k.focus(), Cell(5, 14));
        // The status panel shows the focused node's attachment: root 1's root.txt.
        QCOMPARE(k.form().StatusPanel->text(), k.dir.Path("root.txt"));
        // Tab leaves the grid for StartButton, and Backtab returns to the grid.
        QTest::keyClick(k.form().NodeGrid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.form().StartButton));
        QTest::keyClick(k.form().StartButton, Qt::Key_Backtab);
        QVERIFY(k.form().NodeGrid->hasFocus());
    }

    void arrowsMoveToTheNearestNode() {
        KeyRig k;
        k.tabToGrid();
        // Traced from the centre (5,14): right to node 2, down through 3 and 4, then left into
        // column 5, whose only node is at row 14; Left at node 6 and Up there find nothing; Right
        // reaches node 5 at (7,14); Home returns to the centre.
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
        // Right then Down puts the focus on node 3 at (6,15).
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);
        QCOMPARE(k.form().StatusPanel->text(), k.dir.Path("doc.txt"));  // node 3's attachment
        k.key(Qt::Key_Down);
        QCOMPARE(k.form().StatusPanel->text(), QString());  // node 4 has none
    }

    void enterNavigatesAsAClickAndTheFocusFollows() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);  // node 3 in the lower half of column 6
        // The first Enter on node 3 moves it to the front of the root's sons (3, 2, 4), sets the
        // middle column to 6, and the focus follows it to (6,14).
        k.key(Qt::Key_Return);
        QCOMPARE(k.grid().MidCol, Word(6));
        QCOMPARE(k.grid().CellNode[6][14], 3);
        QCOMPARE(k.focus(), Cell(6, 14));
        QCOMPARE(Entries(k.rig->Nodes().Items[1].Sons), (std::vector<Word>{3, 2, 4}));
        // Now node 3 sits at the focus cell, so this Enter makes it current, brings the middle
        // column back to 5 and puts a step in the history.
        k.key(Qt::Key_Enter);  // the keypad's Enter too
        QCOMPARE(k.grid().CurNode(), 3);
        QCOMPARE(k.grid().MidCol, Word(5));
        QCOMPARE(k.focus(), Cell(5, 14));
        QVERIFY(k.form().backButton->isEnabled());
        // Enter never runs an attachment.
        QVERIFY(k.rig->launcher.urls.isEmpty());
        k.key(Qt::Key_Return);  // the centre: nothing
        QCOMPARE(k.grid().CurNode(), 3);
    }

    void ctrlEnterRunsTheAttachment() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        k.key(Qt::Key_Down);
        // Node 3 has doc.txt: its URL goes to the launcher, and there is no navigation and no
        // history step.
        k.key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.rig->launcher.urls, QList<QUrl>{QUrl::fromLocalFile(k.dir.Path("doc.txt"))});
        QCOMPARE(k.grid().CurNode(), 1);
        QVERIFY(!k.form().backButton->isEnabled());
        k.key(Qt::Key_Down);  // node 4 has no attachment: Ctrl+Enter navigates as the click does
        k.key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.grid().MidCol, Word(6));
        QCOMPARE(k.rig->launcher.urls.size(), 1);
    }

    void menuKeyAndShiftF10OpenTheNodeMenuAtTheCell() {
        KeyRig k;
        k.tabToGrid();
        // At the centre the menu opens with NDelect disabled.
        k.key(Qt::Key_Menu);
        QCOMPARE(k.rig->prompts.popups, QList<QMenu*>{k.form().NodeMenu});
        QVERIFY(!k.form().NDelect->isEnabled());  // the centre cell
        k.key(Qt::Key_Right);
        // At node 2 the menu opens again, with NDelect enabled and SelNode set to 2.
        k.key(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(k.rig->prompts.popups.size(), 2);
        QVERIFY(k.form().NDelect->isEnabled());
        QCOMPARE(k.grid().SelNode, 2);
        // Column 0 holds no node, so the menu key opens no popup and the count stays at 2.
        k.grid().SelCol = 0;  // an empty cell, as the pointer can leave it
        k.key(Qt::Key_Menu);
        QCOMPARE(k.rig->prompts.popups.size(), 2);
    }

    void theNodeMenusShortcutsActOnTheFocusCell() {
        KeyRig k;
        QCOMPARE(k.form().NEdit->text(), QString("编辑属性..."));
        QCOMPARE(k.form().NEdit->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(k.form().NNewNode->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(k.form().NDelect->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(k.form().NCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(k.form().NPaste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        k.tabToGrid();
        k.key(Qt::Key_Right);  // node 2
        k.onDialog([](QDialog& d) {
            QCOMPARE(static_cast<TAForm&>(d).NameEdit->text(), QString("工作计划"));
        });
        k.key(Qt::Key_F2);
        // Starts true, so a false after plain Insert shows that the dialog left rbFather
        // unchecked; Shift+Insert then checks it.
        bool father = true;
        k.onDialog([&](QDialog& d) { father = static_cast<TAForm&>(d).rbFather->isChecked(); });
        k.key(Qt::Key_Insert);
        QVERIFY(!father);
        k.key(Qt::Key_Insert, Qt::ShiftModifier);
        QVERIFY(father);
        // The three dialogs are F2, Insert and Shift+Insert; the hook set at 814 replaced the
        // earlier one, but shown kept every entry.
        QCOMPARE(k.shown, (QStringList{"zelvane::TAForm", "zelvane::TAForm", "zelvane::TAForm"}));

        k.onDialog();
        // Ctrl+C records node 2; Ctrl+V at the centre then opens a TPForm dialog.
        k.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(k.form().State().CopiedNode, Word(2));
        k.key(Qt::Key_Home);
        k.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(k.shown.last(), QString("zelvane::TPForm"));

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
        // Counted so the Delete at the centre can be shown to open no dialog at all.
        const int dialogs = int(k.shown.size());
        k.key(Qt::Key_Home);
        k.key(Qt::Key_Delete);  // never the centre's link
        QCOMPARE(int(k.shown.size()), dialogs);
    }

    void backForwardRootAndSearchKeys() {
        KeyRig k;
        k.tabToGrid();
        k.key(Qt::Key_Right);
        // Node 2 sits at (6,14), so Enter makes it current at once; its son 5 then takes (6,14).
        k.key(Qt::Key_Return);  // to 2
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Right);
        QCOMPARE(k.focus(), Cell(6, 14));
        QCOMPARE(k.grid().CellNode[6][14], 5);
        k.key(Qt::Key_Return);  // to 5
        QCOMPARE(k.grid().CurNode(), 5);
        // Backspace and Alt+Left go back in the history, Alt+Right goes forward, and Alt+Home goes
        // to root 1.
        k.key(Qt::Key_Backspace);
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 5);
        k.key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 2);
        k.key(Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(k.grid().CurNode(), 1);

        k.form().SearchEdit->setText("abc");
        // Both keys run from the grid and end in the search box with its whole text selected.
        for (auto [key, mods] : {std::pair{Qt::Key_F, Qt::ControlModifier},
                                 std::pair{Qt::Key_Slash, Qt::NoModifier}}) {
            k.form().NodeGrid->setFocus();
            k.key(key, mods);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.form().SearchEdit));
            QCOMPARE(k.form().SearchEdit->selectedText(), QString("abc"));
            QCOMPARE(k.form().SearchEdit->text(), QString("abc"));  // "/" typed nothing
        }
    }

    void escapeHidesAndTheHotKeyBringsTheSearchBoxBack() {
        KeyRig k;
        k.form().SearchEdit->setText("old");
        k.tabToGrid();
        k.key(Qt::Key_Escape);
        // Hidden or minimized are both accepted.
        QVERIFY(!k.form().isVisible() || k.form().isMinimized());
        TrayIcon1Click(k.form());  // as the hot key
        QVERIFY(k.form().isVisible() && !k.form().isMinimized());
        QCOMPARE(k.form().focusWidget(), static_cast<QWidget*>(k.form().SearchEdit));
        QCOMPARE(k.form().SearchEdit->selectedText(), QString("old"));
    }

    void theFindListFollowsTheTypedText() {
        KeyRig k;
        QLineEdit* edit = k.form().SearchEdit;
        edit->setFocus();
        QListWidget* list = k.form().FindList->List();
        QVERIFY(!list->isVisible());
        // "gz" matches 工作计划 and 工资 by their initials, in node order; ChosenRow -1 means no row is
        // chosen yet.
        QTest::keyClicks(edit, "gz");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);  // 工作计划 and 工资
        QCOMPARE(list->item(0)->text(), QString("工作计划"));
        QCOMPARE(list->item(1)->text(), QString("工资"));
        QCOMPARE(k.form().FindList->ChosenRow(), -1);
        // A third letter leaves one match, and Backspace restores the two.
        QTest::keyClick(edit, Qt::Key_J);
        QCOMPARE(list->count(), 1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(list->count(), 2);
        // Down moves through rows 0 and 1; a third Down stays on row 1.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);  // stays on the last row
        QCOMPARE(k.form().FindList->ChosenRow(), 1);
        QTest::keyClick(edit, Qt::Key_Return);  // shows 工资 as a search hit
        QCOMPARE(k.grid().CurNode(), 5);
        QCOMPARE(k.grid().MidCol, Word(5));
        QVERIFY(!k.form().backButton->isEnabled());  // not recorded in the history
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), QString("gz"));

        // The typed Z is replaced at once by setText, which reopens the list for 文档.
        QTest::keyClick(edit, Qt::Key_Z);
        edit->setText("wd");  // 文档 by its initials
        QTest::keyClick(edit, Qt::Key_Down);
        // Ctrl+Return on the chosen row runs node 3's attachment and leaves the current node at 5.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.rig->launcher.urls, QList<QUrl>{QUrl::fromLocalFile(k.dir.Path("doc.txt"))});
        QCOMPARE(k.grid().CurNode(), 5);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), QString("wd"));

        // Enter with no row chosen: the search box's own search, by name.
        edit->setText("文");
        // Down then Up leaves no row chosen, so Return falls back to the box's own search, which
        // reaches node 3.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Up);  // above the first row: none chosen
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(k.grid().CurNode(), 3);
        QCOMPARE(k.form().State().SearchPos, 4);
        // Emptying the box also hides the list.
        edit->clear();
        QVERIFY(!list->isVisible());
    }
};

// QTEST_MAIN supplies main, creating the application and running the private slots in turn,
// initTestCase first.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
