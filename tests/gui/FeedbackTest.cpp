// What the window tells the user: launch failures with their folder, the
// read-me window, the About box, tooltips, the status bar after a click, a
// refused map name and a hot key turned off.
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include "dialogs/AboutDialog.h"
#include "dialogs/HotKeyEdit.h"
#include "dialogs/NewMapDialog.h"
#include "help/BuildInfo.h"
#include "help/HelpWindow.h"
#include "platform/QtText.h"
#include "shell/ElidedLabel.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Root 1 with sons 2 and 3; 2 attached to a text file, 3 to a missing one.
struct AttachmentsRig {
    // Declared before rig, so the folder exists before the window is built and is removed only
    // after rig is destroyed.
    WorkDir dir;
    std::unique_ptr<FormRig> rig;
    AttachmentsRig() {
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        QFile(dir.Path("doc.txt")).open(QIODevice::WriteOnly);
        auto map = MakeMap(3, {{1, 2}, {1, 3}});
        map->Items[2].Attach = dir.Native("doc.txt");
        // Angle brackets and a line break, which the tooltip must escape and turn into a break
        // tag.
        map->Items[2].Note = "a <note>\nsecond line";
        map->Items[3].Attach = dir.Native("gone.txt");
        SaveMap(*map, dir.Native("m.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n音效=0\n");
        // Built last, once the map file and settings it reads exist.
        rig = std::make_unique<FormRig>(dir);
    }
    // Lets m->form and the like reach the rig directly.
    FormRig* operator->() { return rig.get(); }
};

// The cell that shows node `n`.
QPoint CellOf(FormRig& r, int n) {
    // Scans column by column and returns the first cell holding n, or (-1, -1) when no cell shows
    // it.
    for (int c = 0; c < kGridCols; ++c)
        for (int row = 0; row < kGridRows; ++row)
            if (r.Grid().CellNode[c][row] == n) return {c, row};
    return {-1, -1};
}
// Also -1 when the node is shown but off kChainRow.
int ColumnOf(FormRig& r, int n) { return CellOf(r, n).y() == kChainRow ? CellOf(r, n).x() : -1; }

}  // namespace

class FeedbackTest : public QObject {
    Q_OBJECT
private slots:
    void LaunchFailuresShowTheBoxAndOfferTheFolder() {
        AttachmentsRig m;
        const int col = ColumnOf(*m.rig, 2);
        QVERIFY(col >= 0);
        // The desktop reports the failure after the click has returned.
        m->Press(col, kChainRow, m->form->Controls().grid->ColumnWidth() - 5);
        QCOMPARE(m->launcher.urls.size(), 1);
        QVERIFY(m->prompts.launchFailures.isEmpty());
        // The prompt will answer yes to opening the folder after the failure box.
        m->prompts.openFolderAfterFailure = true;
        // reports keeps one callback per launch; calling the last one plays the desktop's late
        // failure for doc.txt.
        m->launcher.reports.last()(QStringLiteral("系统中没有能打开这类文件的程序"));
        QCOMPARE(m->prompts.launchFailures.size(), 1);
        const ShellOpenResult& f = m->prompts.launchFailures[0];
        QCOMPARE(f.target, m.dir.Path("doc.txt"));
        QCOMPARE(f.reason, QStringLiteral("系统中没有能打开这类文件的程序"));
        // The folder is the file's own folder as an absolute path.
        QCOMPARE(f.folder, QDir(m.dir.Path(".")).absolutePath());
        // "打开所在文件夹" opens the folder.
        QCOMPARE(m->launcher.urls.size(), 2);
        QCOMPARE(m->launcher.urls[1], QUrl::fromLocalFile(f.folder));
        QVERIFY(m->prompts.errors.isEmpty());

        // A missing file: the box at once, the folder still offered.
        m->prompts.openFolderAfterFailure = false;
        // Node 3's attachment does not exist, so no launch is tried.
        const QPoint three = CellOf(*m.rig, 3);
        m->Press(three.x(), three.y(), m->form->Controls().grid->ColumnWidth() - 5);
        QCOMPARE(m->prompts.launchFailures.size(), 2);
        QCOMPARE(m->prompts.launchFailures[1].reason, QStringLiteral("找不到这个文件或文件夹"));
        QCOMPARE(m->launcher.urls.size(), 2);  // declined: nothing opened
    }

    void StatusBarFollowsAClick() {
        AttachmentsRig m;
        const int col = ColumnOf(*m.rig, 2);
        // Hovering shows the cell's attachment in the status bar.
        m->Move(col, kChainRow);
        QCOMPARE(m->form->Controls().statusText->text(), m.dir.Path("doc.txt"));
        m->Press(col, kChainRow);  // node 2 goes to the centre; its son column is empty
        QCOMPARE(m->Grid().CurNode(), 2);
        const int now = m->Grid().CellNode[col][kChainRow];
        // After the move the same cell may show another node or none; the status text follows it
        // and is empty for an empty cell.
        QCOMPARE(m->form->Controls().statusText->text(),
                 HoldsNode(now) ? GbToQString(m->Nodes().Items[now].Attach) : QString());
        QVERIFY(m->form->Controls().statusText->text() != m.dir.Path("doc.txt"));
    }

    void TooltipShowsNameNoteAndAttachment() {
        AttachmentsRig m;
        auto* grid = m->form->Controls().grid;
        // A point 20 pixels into the cell of node 2.
        const QPoint pos = m->CellPoint(ColumnOf(*m.rig, 2), kChainRow, 20);
        QHelpEvent help(QEvent::ToolTip, pos, grid->mapToGlobal(pos));
        QApplication::sendEvent(grid, &help);
        const QString tip = QToolTip::text();
        QVERIFY2(tip.contains(QStringLiteral("<b>N2</b>")), qPrintable(tip));
        // Escaped, with a break tag for the note's line break.
        QVERIFY(tip.contains(QStringLiteral("a &lt;note&gt;<br>second line")));
        QVERIFY(tip.contains(m.dir.Path("doc.txt")));
        // An empty cell has none.
        const QPoint empty = m->CellPoint(0, 0, 20);
        QHelpEvent none(QEvent::ToolTip, empty, grid->mapToGlobal(empty));
        QApplication::sendEvent(grid, &none);
        // QTRY_VERIFY retries until its timeout, since the earlier tip may take time to go.
        QTRY_VERIFY(QToolTip::text().isEmpty() || !QToolTip::isVisible());
    }

    void ReadmeOpensInItsOwnWindowAndAboutSaysTheVersion() {
        AttachmentsRig m;
        const auto& ui = m->form->Controls();
        // The forum item is shown only when a home page is set.
        QCOMPARE(ui.forumAction->isVisible(), !kHomePage.isEmpty());
        ui.readmeAction->trigger();
        HelpWindow* help = m->form->Help();
        QVERIFY(help && help->isVisible());
        QVERIFY(m->launcher.urls.isEmpty());  // nothing handed to the desktop
        ui.readmeAction->trigger();
        QCOMPARE(m->form->Help(), help);  // the same window again

        // The 3 given here is what the node-count label reports.
        AboutDialog about(3, &m->launcher, m->prompts, m->form.get());
        QCOMPARE(about.Controls().versionLabel->text(), QStringLiteral("版本 0.91"));
        QVERIFY(about.Controls().licenceLabel->text().startsWith(QStringLiteral("许可：")));
        QCOMPARE(about.Controls().nodeCountLabel->text(), QStringLiteral("当前文件有3个节点"));
        // isVisibleTo because the dialog is never shown; each label is shown only when its
        // constant is set.
        QCOMPARE(about.Controls().contactLabel->isVisibleTo(&about), !kContactMail.isEmpty());
        QCOMPARE(about.Controls().forumLabel->isVisibleTo(&about), !kHomePage.isEmpty());
    }

    void NamesNoFileCanHaveAreRefused() {
        AttachmentsRig m;
        int accepted = -1;
        m->prompts.onDialog = [&](QDialog& d) {
            auto& dialog = dynamic_cast<NewMapDialog&>(d);
            dialog.Controls().nameEdit->setText(QStringLiteral("x/y"));
            dialog.Controls().okButton->click();
            // A refused name leaves the dialog unaccepted, its result still 0.
            QVERIFY(!dialog.result());
            dialog.Controls().nameEdit->setText(QStringLiteral("xy"));
            dialog.Controls().okButton->click();
            accepted = dialog.result();
        };
        m->form->Controls().newMapAction->trigger();
        QCOMPARE(m->prompts.warnings,
                 QStringList{QStringLiteral("名称“x/y”不能用作文件名：不能含有“/”。")});
        QCOMPARE(accepted, int(QDialog::Accepted));
        // The new map's root carries the accepted name.
        QCOMPARE(m->Nodes().Items[1].Name, std::string("xy"));
    }

    void BackspaceOrDeleteTurnsTheHotKeyOff() {
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            HotKeyEdit edit;
            // Any nonzero key, so clearing to 0 can be seen.
            edit.SetHotKey(0x8057);
            QTest::keyClick(&edit, key);
            QCOMPARE(int(edit.HotKey()), 0);
            QVERIFY(edit.keySequence().isEmpty());
            // With a modifier it is a combination like any other.
            QTest::keyClick(&edit, key, Qt::ControlModifier);
            QVERIFY(edit.HotKey() != 0);
        }
    }
};

ZELVANE_QTEST(FeedbackTest)
#include "FeedbackTest.moc"
