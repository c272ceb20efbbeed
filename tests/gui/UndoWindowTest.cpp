// Undo and redo in the window: the Start menu's items and their keys, for an
// unlinked cell and a compaction; clicks on the grid are not undone.
#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "shell/AppSetup.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Root 1 with sons 2, 3 and 4; node 5 unlinked (compaction drops it).
void PrepareFiveNodeMap(const WorkDir& dir) {
    PrepareMap(dir, *MakeMap(5, {{1, 2}, {1, 3}, {1, 4}}));
}

// The keys reach the window's shortcuts only while it is the active window.
void Activate(FormRig& r) {
    r.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.form.get()));
}

// Answers the confirmation box with OK.
void AcceptBoxes(ScriptedPrompts& prompts) {
    prompts.onDialog = [](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) box->done(QMessageBox::Ok);
    };
}

}  // namespace

class UndoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void unlinkIsUndoneAndRedoneByKeys() {
        WorkDir dir;
        PrepareFiveNodeMap(dir);
        FormRig r(dir);
        Activate(r);
        const TNodes before = r.Nodes();
        AcceptBoxes(r.prompts);
        r.RightClick(6, 15);  // the root's second son, 3
        QCOMPARE(r.Grid().SelNode, 3);
        r.form->Controls().deleteLinkAction->trigger();
        QCOMPARE(Entries(r.Nodes().Items[1].Sons), (std::vector<Word>{2, 4}));
        const TNodes unlinked = r.Nodes();

        QTest::keyClick(r.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.Nodes(), before);
        QCOMPARE(r.form->Controls().statusText->text(), QStringLiteral("已撤销：删除链接"));
        QTest::keyClick(r.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(r.Nodes(), unlinked);
        QTest::keyClick(r.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(r.form.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(r.Nodes(), unlinked);
        QVERIFY(r.prompts.errors.isEmpty());
    }

    void compactionIsUndoneFromTheStartMenu() {
        WorkDir dir;
        PrepareFiveNodeMap(dir);
        FormRig r(dir);
        const TNodes before = r.Nodes();
        r.form->Controls().compactAction->trigger();
        QCOMPARE(int(r.Nodes().Count), 4);
        emit r.form->Controls().startMenu->aboutToShow();
        QVERIFY(r.form->Controls().undoAction->isEnabled());
        QVERIFY(!r.form->Controls().redoAction->isEnabled());
        emit r.form->Controls().startMenu->aboutToHide();
        r.form->Controls().undoAction->trigger();
        QCOMPARE(r.Nodes(), before);
        QCOMPARE(r.Grid().CurNode(), 1);
        QCOMPARE(r.form->Controls().undoAction->text(), QStringLiteral("撤销"));
        QCOMPARE(r.form->Controls().redoAction->text(), QStringLiteral("重做"));
    }

    void clicksAreNotUndone() {
        WorkDir dir;
        PrepareFiveNodeMap(dir);
        FormRig r(dir);
        Activate(r);
        r.Press(6, 16);  // son 4 to the front of the root's sons
        const TNodes clicked = r.Nodes();
        QCOMPARE(Entries(clicked.Items[1].Sons).front(), Word(4));
        QTest::keyClick(r.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.Nodes(), clicked);
        QCOMPARE(r.form->Controls().statusText->text(), QStringLiteral("没有可撤销的操作"));
    }
};

ZELVANE_QTEST(UndoWindowTest)
#include "UndoWindowTest.moc"
