// The pointer on the grid, the node menu, Back and Forward, the search box,
// the note and the sounds, through a started main window.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include "shell/AppSetup.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "view/Navigation.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Node 1 (root) with sons 2, 3, 4; node 2 with son 5; node 3 attached to a file.
struct PointerRig {
    WorkDir dir;
    std::unique_ptr<FormRig> rig;

    explicit PointerRig(bool soundOn = false) {
        auto map = MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}});
        map->Items[3].Attach = dir.Native("doc.txt");
        map->Items[3].Param = "-x";
        map->Items[1].Note = "root note";
        SaveMap(*map, dir.Native("m.zelv"));
        dir.WriteIni(std::string("[常规]\n打开文件=m.zelv\n音效=") + (soundOn ? "1" : "0") + "\n");
        rig = std::make_unique<FormRig>(dir);
    }
    FormRig& operator*() { return *rig; }
    FormRig* operator->() { return rig.get(); }
};

int CentreOf(FormRig& r) { return r.Grid().CurNode(); }

}  // namespace

class PointerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void clicksNavigateWithHistory() {
        PointerRig m;
        FormRig& r = *m;
        QCOMPARE(CentreOf(r), 1);
        QCOMPARE(r.form->Controls().noteLabel->text(), QString("  root note"));
        QVERIFY(!r.form->Controls().backButton->isEnabled());
        QVERIFY(!r.form->Controls().forwardButton->isEnabled());
        // Row 14, column 6 holds 2 (the first son): a click brings it to the centre.
        QCOMPARE(r.Grid().CellNode[6][14], 2);
        r.Press(6, 14);
        QCOMPARE(CentreOf(r), 2);
        QCOMPARE(r.Grid().MidCol, Word(5));
        QVERIFY(r.form->Controls().backButton->isEnabled());
        QVERIFY(!r.form->Controls().forwardButton->isEnabled());
        r.form->Controls().backButton->click();
        QCOMPARE(CentreOf(r), 1);
        QVERIFY(r.form->Controls().forwardButton->isEnabled());
        QVERIFY(!r.form->Controls().backButton->isEnabled());
        r.form->Controls().forwardButton->click();
        QCOMPARE(CentreOf(r), 2);
        r.form->Controls().backButton->click();
        // Column 6 below the chain row lists the root's other sons: 3 in row 15, 4 in row 16.
        QCOMPARE(r.Grid().CellNode[6][16], 4);
        r.Press(6, 16);
        QCOMPARE(r.Grid().MidCol, Word(6));
        QCOMPARE(r.Grid().CellNode[6][14], 4);
        QCOMPARE(CentreOf(r), 1);                           // the chain still runs through 1
        QCOMPARE(r.Nodes().Items[1].Sons[1], Word(4));      // moved to the front
        QCOMPARE(r.form->State().history.History[1], Word(4));  // recorded, replacing 2
        QVERIFY(!r.form->Controls().forwardButton->isEnabled());
        // A click on the centre changes nothing, history included.
        const auto before = r.form->State().history.History;
        r.Press(5, 14);
        QCOMPARE(r.form->State().history.History, before);
        r.form->Controls().rootButton->click();
        QCOMPARE(r.Grid().MidCol, Word(5));
        QCOMPARE(CentreOf(r), 1);
        QVERIFY(!r.form->Controls().backButton->isEnabled());
        QVERIFY(r.sound.played.isEmpty());  // sounds off
    }

    void runAreaRunsTheAttachment() {
        PointerRig m(true);
        FormRig& r = *m;
        QFile(m.dir.Path("doc.txt")).open(QIODevice::WriteOnly);
        r.sound.played.clear();
        QCOMPARE(r.Grid().CellNode[6][15], 3);
        const int w = r.form->Controls().grid->ColumnWidth();
        const auto history = r.form->State().history;
        r.Press(6, 15, w - 38);  // the first pixel of the run area
        QCOMPARE(r.launcher.urls, QList<QUrl>{QUrl::fromLocalFile(m.dir.Path("doc.txt"))});
        QCOMPARE(CentreOf(r), 1);
        QCOMPARE(r.Grid().MidCol, Word(5));
        QCOMPARE(r.form->State().history.History, history.History);
        QCOMPARE(r.sound.played, QStringList{m.dir.Path("res/run.wav")});
        // One pixel further left is no longer the run area: it navigates.
        r.Press(6, 15, w - 39);
        QCOMPARE(r.launcher.urls.size(), 1);
        QCOMPARE(r.Grid().MidCol, Word(6));
        QCOMPARE(r.sound.played.last(), m.dir.Path("res/refresh.wav"));
        // A node without attachment navigates from the run area as from anywhere.
        r.form->Controls().rootButton->click();
        int row = 14;
        while (r.Grid().CellNode[6][row] != 2) ++row;
        r.Press(6, row, w - 10);
        QCOMPARE(r.Grid().CellNode[6][14], 2);
        QCOMPARE(r.Grid().MidCol, Word(row == 14 ? 5 : 6));
        QVERIFY(r.launcher.urls.size() == 1 && r.launcher.programs.isEmpty());
    }

    void runAreaOnTheCentreAndFailures() {
        PointerRig m;
        FormRig& r = *m;
        r.Nodes().Items[1].Attach = "https://example.org/";
        r.Nodes().Items[1].IsUrl = true;
        r.Press(5, 14, r.form->Controls().grid->ColumnWidth() - 1);
        QCOMPARE(r.launcher.urls, QList<QUrl>{QUrl("https://example.org/")});
        QCOMPARE(CentreOf(r), 1);
        // A missing file cannot be opened: the launch-failure box names it.
        r.Press(6, 15, r.form->Controls().grid->ColumnWidth() - 1);
        QCOMPARE(r.prompts.launchFailures.size(), 1);
        QVERIFY(r.prompts.launchFailures[0].target.endsWith("doc.txt"));
    }

    void rightClickMenu() {
        PointerRig m;
        FormRig& r = *m;
        // The editing commands come later; give the two with rules a command now.
        r.form->ConnectCommand(r.form->Controls().deleteLinkAction, [] {});
        r.form->ConnectCommand(r.form->Controls().pasteFileAction, [] {});
        QGuiApplication::clipboard()->clear();
        r.RightClick(5, 14);
        QCOMPARE(r.form->PopupMenu(), r.form->Controls().nodeMenu);
        QCOMPARE(r.prompts.popups.size(), 1);
        QVERIFY(!r.form->Controls().deleteLinkAction->isEnabled());  // never on the centre
        QVERIFY(!r.form->Controls().pasteFileAction->isEnabled());   // no files on the clipboard
        QVERIFY(r.form->Controls().setRootAction->isEnabled() &&
                r.form->Controls().moveAwayAction->isEnabled());
        QStringList captions;
        for (QAction* item : r.form->Controls().nodeMenu->actions()) {
            QVERIFY(item->isVisible());
            captions << (item->isSeparator() ? QString("-") : item->text());
        }
        QCOMPARE(captions, (QStringList{"编辑属性...", "新建...", "删除", "复制", "粘贴...", "-",
                                        "设为根节点", "远离中间", "靠近中间", "-", "粘贴文件...",
                                        "添加文件...", "浏览附件目录"}));

        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m.dir.Path("res"))});
        QGuiApplication::clipboard()->setMimeData(data);
        r.RightClick(6, 15);
        QVERIFY(r.form->Controls().deleteLinkAction->isEnabled());
        QVERIFY(r.form->Controls().pasteFileAction->isEnabled());
        QCOMPARE(r.Grid().SelNode, 3);
        QCOMPARE(CentreOf(r), 1);  // a right press never navigates
        // The menu's commands act on the right-clicked cell.
        r.form->Controls().setRootAction->trigger();
        QCOMPARE(r.Nodes().Root, Word(3));

        r.RightClick(8, 18);  // an empty cell: no menu
        QCOMPARE(r.form->PopupMenu(), nullptr);
        QCOMPARE(r.prompts.popups.size(), 2);
        QGuiApplication::clipboard()->clear();
    }

    void middlePressAndMouseMove() {
        PointerRig m;
        FormRig& r = *m;
        r.Press(6, 15, 20, Qt::MiddleButton);
        QCOMPARE(r.Grid().SelCol, 6);
        QCOMPARE(r.Grid().SelRow, 15);
        QCOMPARE(r.Grid().SelNode, 3);
        QCOMPARE(CentreOf(r), 1);
        r.Move(6, 15);
        QCOMPARE(r.form->Controls().statusText->text(), m.dir.Path("doc.txt"));
        r.Move(6, 17);
        QCOMPARE(r.Grid().SelRow, 17);
        QCOMPARE(r.Grid().SelNode, 3);  // only a press changes it
        QCOMPARE(r.form->Controls().statusText->text(), QString());
    }

    void searchBox() {
        WorkDir dir;
        auto map = MakeMap(3, {{1, 2}});
        map->Items[1].Name = "Alpha";
        map->Items[2].Name = "beta";
        map->Items[3].Name = "ALPHABET";
        SaveMap(*map, dir.Native("s.zelv"));
        dir.WriteIni("[常规]\n打开文件=s.zelv\n");
        FormRig r(dir);
        QLineEdit* edit = r.form->Controls().searchEdit;
        QTest::keyClicks(edit, "alpha");
        const int expected[] = {1, 3, 3, 1};  // the third Enter shows nothing
        for (int node : expected) {
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(CentreOf(r), node);
        }
        // Back after a search leads to the entry before the search's start.
        QVERIFY(!r.form->Controls().backButton->isEnabled());
        edit->clear();
        QTest::keyClicks(edit, "bet");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(CentreOf(r), 2);
        QTest::keyClicks(edit, "a");  // "beta": the next search starts at node 1 again
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(CentreOf(r), 2);
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);  // empty box: nothing
        QCOMPARE(CentreOf(r), 2);
        QCOMPARE(r.form->State().SearchPos, 1);
    }
};

ZELVANE_QTEST(PointerTest)
#include "PointerTest.moc"
