// The find list under the search box in the window, and the order of its ties
// after the map's node numbers changed (New, compaction).
#include <QListWidget>
#include <QPushButton>

#include "dialogs/NewMapDialog.h"
#include "shell/AppSetup.h"
#include "shell/FindListControl.h"
#include "tests/gui/KeyRig.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

// Types `text` into the search box afresh; the rows the list shows.
QStringList Find(MainWindow& window, const QString& text) {
    QLineEdit* edit = window.Controls().searchEdit;
    edit->setFocus();
    edit->clear();
    // QTest types Latin-1 only; Chinese comes as an input method gives it, at once.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(edit, QString(c));
        else
            edit->insert(QString(c));
    }
    return Texts(*window.FindList()->List());
}

}  // namespace

class FindListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void theListFollowsTheTypedText() {
        KeyRig k;
        QLineEdit* edit = k.ui().searchEdit;
        edit->setFocus();
        QListWidget* list = k.window().FindList()->List();
        QVERIFY(!list->isVisible());
        QTest::keyClicks(edit, "gz");
        QVERIFY(list->isVisible());
        QCOMPARE(Texts(*list), (QStringList{"工资", "工作计划"}));  // "gz" covers 工资 whole
        // Under the search box, inside the window.
        QVERIFY(list->geometry().top() >= edit->mapTo(&k.window(), QPoint(0, edit->height())).y());
        QVERIFY(k.window().rect().contains(list->geometry()));
        QCOMPARE(k.window().FindList()->ChosenRow(), -1);
        QTest::keyClick(edit, Qt::Key_J);
        QCOMPARE(list->count(), 1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(list->count(), 2);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);  // stays on the last row
        QCOMPARE(k.window().FindList()->ChosenRow(), 1);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Return);  // shows 工资 as a search hit
        QCOMPARE(k.grid().CurNode(), 5);
        QCOMPARE(k.grid().MidCol, Word(5));
        QVERIFY(!k.ui().backButton->isEnabled());  // not recorded in the history
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), QString("gz"));

        // Ctrl+Enter runs the chosen node's attachment and leaves the view.
        QCOMPARE(Find(k.window(), "wd"), QStringList{"文档"});  // by its initials
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.rig->launcher.urls, QList<QUrl>{QUrl::fromLocalFile(k.dir.Path("doc.txt"))});
        QCOMPARE(k.grid().CurNode(), 5);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), QString("wd"));

        // A node without an attachment: Ctrl+Enter shows it, as a click would.
        QCOMPARE(Find(k.window(), "gongzuo"), QStringList{"工作计划"});
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(k.grid().CurNode(), 2);
        QCOMPARE(k.rig->launcher.urls.size(), 1);

        // Enter with no row chosen: the search box's own search, by name.
        QCOMPARE(Find(k.window(), "文"), QStringList{"文档"});
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Up);  // above the first row: none chosen
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(k.grid().CurNode(), 3);
        QCOMPARE(k.window().State().SearchPos, 4);
        edit->clear();
        QVERIFY(!list->isVisible());

        // Nothing found: no list; leaving the search box closes it.
        QVERIFY(Find(k.window(), "qqq").isEmpty());
        QVERIFY(!list->isVisible());
        QCOMPARE(Find(k.window(), "N").mid(0, 3), (QStringList{"N1", "N4", "N6"}));
        k.ui().grid->setFocus(Qt::TabFocusReason);
        QVERIFY(!list->isVisible());
    }

    // The list is made at the first find of a start, not with the window: that
    // first find shows it, under its object name, with pinyin matches.
    void theFirstFindOfAStartShowsTheList() {
        KeyRig k;
        QVERIFY(!k.window().findChild<QListWidget*>(QStringLiteral("findList")));
        QLineEdit* edit = k.ui().searchEdit;
        edit->setFocus();
        QTest::keyClicks(edit, "gz");
        auto* list = k.window().findChild<QListWidget*>(QStringLiteral("findList"));
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(Texts(*list), (QStringList{"工资", "工作计划"}));
        QCOMPARE(k.window().FindList()->List(), list);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
    }

    void notesAndAttachmentsSayWhyTheyMatched() {
        KeyRig k;
        k.rig->Nodes().Items[4].Note = Utf8ToGb18030("周报 工作");
        QCOMPARE(Find(k.window(), "gongzuo"), (QStringList{"工作计划", "N4 — 周报 工作"}));
        QCOMPARE(Find(k.window(), "doc.t"), QStringList{"文档 — ./doc.txt"});
    }

    // Ties go to the node current most recently, while the numbers name the
    // same nodes; after a compaction renumbers them, by index again.
    void compactionForgetsWhichNodesWereCurrent() {
        WorkDir dir;
        // Root 1 with sons 2 and 4; 3 is linked to nothing and goes, 4 takes its number.
        auto map = MakeMap(4, {{1, 2}, {1, 4}});
        for (auto [i, name] : {std::pair{2, "工作"}, {3, "孤"}, {4, "工资"}})
            map->Items[i].Name = Utf8ToGb18030(name);
        SaveMap(*map, dir.Native("c.zelv"));
        dir.WriteIni("[常规]\n打开文件=c.zelv\n音效=0\n");
        FormRig r(dir);
        QCOMPARE(Find(*r.form, "gz"), (QStringList{"工作", "工资"}));
        QTest::keyClick(r.form->Controls().searchEdit, Qt::Key_Escape);  // the list off the grid
        r.Press(6, 15);  // 工资 into the chain row, then into the centre
        r.Press(6, 14);
        QCOMPARE(r.Grid().CurNode(), 4);
        QCOMPARE(Find(*r.form, "gz"), (QStringList{"工资", "工作"}));
        QTest::keyClick(r.form->Controls().searchEdit, Qt::Key_Escape);
        QCOMPARE(Find(*r.form, "孤"), QStringList{"孤"});
        QTest::keyClick(r.form->Controls().searchEdit, Qt::Key_Return);  // 孤 current
        QCOMPARE(r.Grid().CurNode(), 3);
        r.form->Controls().rootButton->click();

        r.form->Controls().compactAction->trigger();
        QCOMPARE(r.Nodes().Count, Word(3));
        QCOMPARE(r.Nodes().Items[3].Name, Utf8ToGb18030("工资"));
        QCOMPARE(Find(*r.form, "gz"), (QStringList{"工作", "工资"}));
        for (int n = 2; n < kSlotCount; ++n) QCOMPARE(r.form->State().recent.LastCurrent[n], 0u);
        // Undone, the old numbers are back, and still nothing was current but the root.
        r.form->Controls().undoAction->trigger();
        QCOMPARE(r.Nodes().Count, Word(4));
        QCOMPARE(Find(*r.form, "gz"), (QStringList{"工作", "工资"}));
    }

    void aNewMapForgetsWhichNodesWereCurrent() {
        KeyRig k;
        k.rig->Press(6, 14);  // to 工作计划
        QVERIFY(k.window().State().recent.LastCurrent[2] > 0);
        k.rig->prompts.onDialog = [](QDialog& d) {
            auto& dialog = dynamic_cast<NewMapDialog&>(d);
            dialog.Controls().nameEdit->setText("新图");
            dialog.Controls().okButton->click();
        };
        k.ui().newMapAction->trigger();
        QCOMPARE(k.rig->Nodes().Count, Word(1));
        for (int n = 2; n < kSlotCount; ++n) QCOMPARE(k.window().State().recent.LastCurrent[n], 0u);
        QCOMPARE(Find(k.window(), "xt"), QStringList{"新图"});
        QVERIFY(Find(k.window(), "gz").isEmpty());
    }
};

ZELVANE_QTEST(FindListWindowTest)
#include "FindListWindowTest.moc"
