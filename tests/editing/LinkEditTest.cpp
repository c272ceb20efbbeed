// Delete, Copy and Paste through the node menu's commands.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include "dialogs/PasteDialog.h"
#include "shell/AppSetup.h"
#include "store/Compaction.h"
#include "store/LinkList.h"
#include "tests/editing/EditFixture.h"
#include "view/Layout.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Centre 1. Column 4 holds its father 2, whose fathers 3..8 fill column 3
// (3 in row 14, 4..8 in rows 13..9). Column 6 holds its son 9, whose sons
// 10..16 fill column 7 (10 in row 14, 11..16 in rows 15..20).
std::unique_ptr<TNodes> DeleteMap() {
    // Pairs are read father first, as the AddLink calls below show: node 2 is father of 1, and 1
    // is father of 9.
    auto map = MakeMap(16, {{2, 1}, {1, 9}});
    RecordingNotifier quiet;
    // Gives node 2 six fathers (3..8). These fill column 3 when 2 stands beside the centre.
    for (Word f = 3; f <= 8; ++f) AddLink(*map, f, 2, quiet);
    // Gives node 9 seven sons (10..16), which fill column 7.
    for (Word s = 10; s <= 16; ++s) AddLink(*map, 9, s, quiet);
    // Puts weights 10, 20 … 60 on father positions 1..6 of node 2, so a test can watch each weight
    // travel with its entry. Position 0 is skipped because it holds the list's entry count, as the
    // count checks in the delete test rely on.
    for (Word k = 1; k <= 6; ++k) map->Items[2].FatherWeights[k] = Word(10 * k);
    return map;
}

// Both lists of every link agree.
bool LinksTwoSided(const TNodes& n) {
    // Node indices run from 1 to Count. Slot 0 is not a node.
    for (int a = 1; a <= n.Count; ++a) {
        // Every son b of a must list a among its fathers, and the second loop checks the mirror.
        // So a link removed or added on one side only makes this return false.
        for (Word b : Entries(n.Items[a].Sons))
            if (!FindInList(n.Items[b].Fathers, Word(a))) return false;
        for (Word b : Entries(n.Items[a].Fathers))
            if (!FindInList(n.Items[b].Sons, Word(a))) return false;
    }
    return true;
}

}  // namespace

// Each slot builds its own EditRig, so no map, selection or queued dialog answer carries from one
// test to the next.
class LinkEditTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void deleteRemovesTheLinkTheCellShows_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("father");
        QTest::addColumn<int>("son");
        // Each row names a cell and the two ends of the link that cell shows. For example, column
        // 3 holds 4..8 in rows 13..9, so row 10 shows 7, and its link runs to node 2 in the next
        // column toward the centre.
        QTest::newRow("upper half, column 3 row 10") << 3 << 10 << 7 << 2;
        QTest::newRow("lower half, column 7 row 20") << 7 << 20 << 9 << 16;
        // Cells on row 14 between the outer columns and the centre show the chain itself, so the
        // link is the one to the node in the neighbouring column.
        QTest::newRow("chain left of the centre") << 4 << 14 << 2 << 1;
        QTest::newRow("chain right of the centre") << 6 << 14 << 1 << 9;
        QTest::newRow("chain row, column 3") << 3 << 14 << 3 << 2;
    }
    // Selects a cell and queues OK for the confirmation box, then deletes. Both sides of the link
    // must lose their entry, and both counts in slot 0 must drop by one.
    void deleteRemovesTheLinkTheCellShows() {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, father);
        QFETCH(int, son);
        EditRig r(DeleteMap());
        r.Select(col, row);
        // The selected node must be one end of the expected link. Otherwise the row's coordinates
        // do not match the DeleteMap layout.
        QVERIFY(r.Grid().SelNode == father || r.Grid().SelNode == son);
        const TNodes before = r.Nodes();
        r.ThenBox(QMessageBox::Ok);
        r.commands->DeleteLink();
        QCOMPARE(r.boxTexts, QStringList{"删除此链接？"});
        const TNodes& n = r.Nodes();
        QVERIFY(!FindInList(n.Items[father].Sons, Word(son)));
        QVERIFY(!FindInList(n.Items[son].Fathers, Word(father)));
        // Slot 0 holds the entry count. In the first row, node 7's son count falls from 1 to 0,
        // and node 2's father count falls from 6 to 5.
        QCOMPARE(n.Items[father].Sons[0], Word(before.Items[father].Sons[0] - 1));
        QCOMPARE(n.Items[son].Fathers[0], Word(before.Items[son].Fathers[0] - 1));
        QVERIFY(LinksTwoSided(n));
        QCOMPARE(n.Count, before.Count);  // a link goes, never a node
    }

    // FatherWeights runs parallel to Fathers, so removing an entry must shift the weights behind
    // it by the same step.
    void deleteMovesWeightsWithTheirEntries() {
        EditRig r(DeleteMap());
        r.Select(3, 11);  // node 6, position 4 of node 2's fathers
        QCOMPARE(r.Grid().SelNode, 6);
        r.ThenBox(QMessageBox::Ok);
        r.commands->DeleteLink();
        const TNode& two = r.Nodes().Items[2];
        // Fathers were 1:3 2:4 ... after the layout put 3 first; weights 10..60.
        QCOMPARE(Entries(two.Fathers), (std::vector<Word>{3, 4, 5, 7, 8}));
        // Position 4 (weight 40) goes, and weights 50 and 60 slide up to positions 4 and 5. That
        // leaves 10, 20, 30, 50, 60.
        QCOMPARE(std::vector<Word>(two.FatherWeights.begin() + 1, two.FatherWeights.begin() + 6),
                 (std::vector<Word>{10, 20, 30, 50, 60}));
    }

    void deleteCancelledOrOnTheCentreChangesNothing_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        // Cancelling the confirmation leaves the map alone. Selecting the centre cell (5, 14)
        // leaves it alone as well, even when OK is answered.
        QTest::newRow("cancel") << 3 << 10 << int(QMessageBox::Cancel);
        QTest::newRow("centre") << 5 << 14 << int(QMessageBox::Ok);
    }
    void deleteCancelledOrOnTheCentreChangesNothing() {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, answer);
        EditRig r(DeleteMap());
        r.Select(col, row);
        const TNodes before = r.Nodes();
        r.ThenBox(QMessageBox::StandardButton(answer));
        r.commands->DeleteLink();
        // Comparing the whole map shows that no entry, weight or count changed.
        QVERIFY(r.Nodes() == before);
    }

    // Pivot right of the centre: the chain-row cells between it and the
    // centre need not stand first in their neighbour's list.
    void deleteWithPivotAwayFromTheCentre() {
        // 2 has sons 5 and 3; 3 has son 4 (the pivot) and father 2 only.
        EditRig r(MakeMap(5, {{2, 5}, {2, 3}, {3, 4}}, 2));
        // Moving the middle column to 7 and placing 4 there makes 4 the pivot. Relayout then fills
        // the chain leftward: 3 in column 6 and 2 in column 5.
        r.Grid().MidCol = 7;
        r.Grid().CellNode[7][14] = 4;
        Relayout(r.Form().State(), r.Form());
        QCOMPARE(r.Grid().CellNode[6][14], 3);
        QCOMPARE(r.Grid().CellNode[5][14], 2);
        // Node 3 is the second of 2's sons. DeleteLink must therefore search 2's list for 3 rather
        // than take its first entry.
        QCOMPARE(Entries(r.Nodes().Items[2].Sons), (std::vector<Word>{5, 3}));
        r.Select(6, 14);  // shows 3, which is entry 2 of 2's sons, not entry 1
        r.ThenBox(QMessageBox::Ok);
        r.commands->DeleteLink();
        // Only the 2→3 link goes. Son 5 stays, and 5 still names 2 as its father.
        QCOMPARE(Entries(r.Nodes().Items[2].Sons), std::vector<Word>{5});
        QVERIFY(Entries(r.Nodes().Items[3].Fathers).empty());
        QCOMPARE(Entries(r.Nodes().Items[5].Fathers), std::vector<Word>{2});
        QVERIFY(LinksTwoSided(r.Nodes()));
    }

    void deleteWithoutSuchLinkChangesNothing_data() {
        QTest::addColumn<int>("selNode");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // The pivot without fathers in column 7: its left neighbour is empty.
        QTest::newRow("empty neighbour") << 4 << 7 << 14;
        // The pointer moved on to a cell showing 6, entry 2 of 4's sons, while
        // the pressed node is 5, which is no son of 4.
        QTest::newRow("pointer elsewhere") << 5 << 8 << 15;
    }
    // Selection fields are written directly, bypassing Select, so the pressed node and the cell
    // under the pointer can disagree.
    void deleteWithoutSuchLinkChangesNothing() {
        QFETCH(int, selNode);
        QFETCH(int, col);
        QFETCH(int, row);
        EditRig r(MakeMap(6, {{4, 2}, {4, 6}, {2, 3}, {5, 1}}, 4));
        r.Grid().MidCol = 7;
        r.Grid().CellNode[7][14] = 4;
        Relayout(r.Form().State(), r.Form());
        // Node 4 has no fathers, so the cell left of the pivot stays empty (0).
        QCOMPARE(r.Grid().CellNode[6][14], 0);
        // Cell (8, 15) shows 6, the second of 4's sons. The pointer row in the data relies on
        // this.
        QCOMPARE(r.Grid().CellNode[8][15], 6);
        r.Grid().SelCol = col;
        r.Grid().SelRow = row;
        r.Grid().SelNode = selNode;
        const TNodes before = r.Nodes();
        r.ThenBox(QMessageBox::Ok);
        r.commands->DeleteLink();
        QVERIFY(r.Nodes() == before);
    }

    void pasteAsFatherSonOrAttachment_data() {
        QTest::addColumn<QString>("choice");
        QTest::newRow("father") << "fatherChoice";
        QTest::newRow("son") << "sonChoice";
        QTest::newRow("attach") << "attachChoice";
    }
    // Copies node 3, which carries an attachment and a parameter, then pastes it onto node 2. The
    // dialog's radio button is picked by its object name.
    void pasteAsFatherSonOrAttachment() {
        QFETCH(QString, choice);
        auto map = MakeMap(3, {{1, 2}, {1, 3}});
        map->Items[3].Attach = "a.txt";
        map->Items[3].Param = "-z";
        EditRig r(std::move(map));
        // Paste stays disabled until a node has been copied.
        QVERIFY(!r.Form().Controls().pasteNodeAction->isEnabled());
        r.Select(6, 15);  // node 3
        r.commands->CopyNode();
        QVERIFY(r.Form().Controls().pasteNodeAction->isEnabled());
        r.Select(6, 14);  // node 2
        r.Then([&](QDialog& d) {
            auto& p = As<PasteDialog>(d);
            // The son choice is checked by default when the dialog opens.
            QVERIFY(p.Controls().sonChoice->isChecked());
            d.findChild<QRadioButton*>(choice)->setChecked(true);
            p.OkClicked();
        });
        r.commands->PasteNode();
        QCOMPARE(r.shown,
                 QStringList{"zelvane::PasteDialog"});  // no question for an empty attachment
        const TNodes& n = r.Nodes();
        if (choice == "fatherChoice") {
            // Pasting as father appends 3 after 2's existing father 1, and gives 3 the son 2.
            QCOMPARE(Entries(n.Items[2].Fathers), (std::vector<Word>{1, 3}));
            QCOMPARE(Entries(n.Items[3].Sons), std::vector<Word>{2});
        } else if (choice == "sonChoice") {
            QCOMPARE(Entries(n.Items[2].Sons), std::vector<Word>{3});
            QCOMPARE(Entries(n.Items[3].Fathers), (std::vector<Word>{1, 2}));
        } else {
            // Pasting as attachment copies Attach but not Param, and it creates no link.
            QCOMPARE(n.Items[2].Attach, std::string("a.txt"));
            QCOMPARE(n.Items[2].Param, std::string());
            QVERIFY(Entries(n.Items[2].Sons).empty());
        }
    }

    void pasteAttachmentOverAnExistingOneAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expected");
        // OK lets the new attachment replace the old one. Cancel keeps the old one.
        QTest::newRow("ok") << int(QMessageBox::Ok) << "new.txt";
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << "old.txt";
    }
    void pasteAttachmentOverAnExistingOneAsksFirst() {
        QFETCH(int, answer);
        QFETCH(QString, expected);
        auto map = MakeMap(3, {{1, 2}, {1, 3}});
        map->Items[3].Attach = "new.txt";
        map->Items[2].Attach = "old.txt";
        EditRig r(std::move(map));
        r.Select(6, 15);
        r.commands->CopyNode();
        r.Select(6, 14);
        r.Then([&](QDialog& d) {
            As<PasteDialog>(d).Controls().attachChoice->setChecked(true);
            As<PasteDialog>(d).OkClicked();
        });
        // Queued after the dialog callback, this answers the replace question that the dialog's OK
        // leads to.
        r.ThenBox(QMessageBox::StandardButton(answer));
        r.commands->PasteNode();
        QCOMPARE(r.boxTexts, QStringList{"替换原有附件？"});
        QCOMPARE(r.Nodes().Items[2].Attach, expected.toStdString());
    }

    void pasteOntoItselfOrAnExistingLink() {
        EditRig r(MakeMap(3, {{1, 2}, {1, 3}}));
        r.Select(6, 14);
        r.commands->CopyNode();
        r.commands->PasteNode();  // onto itself: refused before any dialog
        QCOMPARE(r.Prompts().warnings, QStringList{"请不要粘贴到节点本身！"});
        QVERIFY(r.shown.isEmpty());

        // The dialog's default choice (son) would add 2 to node 1 a second time. So a warning is
        // shown and the map stays unchanged.
        r.Select(5, 14);  // node 1 already has 2 as a son
        const TNodes before = r.Nodes();
        r.Then([](QDialog& d) { As<PasteDialog>(d).OkClicked(); });
        r.commands->PasteNode();
        QCOMPARE(r.Prompts().warnings.last(), QString("节点已存在！"));
        QVERIFY(r.Nodes() == before);
    }

    // Copying 1 and pasting it as son of its own son 2 makes a 2→1 link beside 1→2. Each direction
    // is kept as its own pair of entries.
    void pasteFatherOfItsOwnSonMakesBothWays() {
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Select(5, 14);
        r.commands->CopyNode();    // node 1
        r.Select(6, 14);           // its son 2
        r.Then([](QDialog& d) {
            As<PasteDialog>(d).Controls().sonChoice->setChecked(true);
            As<PasteDialog>(d).OkClicked();
        });
        r.commands->PasteNode();
        // Node 2 now has son 1 and node 1 has father 2, while the original 1→2 link remains.
        QCOMPARE(Entries(r.Nodes().Items[2].Sons), std::vector<Word>{1});
        QCOMPARE(Entries(r.Nodes().Items[1].Fathers), std::vector<Word>{2});
        QVERIFY(LinksTwoSided(r.Nodes()));
    }

    // The copied index 5 would point past the end of the 2-node map opened afterwards.
    void pasteAfterAnotherMapWasOpenedLinksNothing() {
        EditRig r(MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}));
        r.Select(6, 17);  // node 5
        QCOMPARE(r.Grid().SelNode, 5);
        r.commands->CopyNode();
        // Open another map, smaller than the copied index.
        SaveMap(*MakeMap(2, {{1, 2}}), r.dir.Native("other.zelv"));
        r.Prompts().openNames.push_back(r.dir.Path("other.zelv"));
        r.Form().State().grid.CurNode() = 0;
        r.Form().Config().FileName.clear();
        r.Form().OpenMap();
        QCOMPARE(r.Nodes().Count, Word(2));
        // Opening another map resets the copied node to 0.
        QCOMPARE(r.Form().State().CopiedNode, Word(0));
        // Emitting aboutToShow runs the menu's enable update, which must now turn Paste off.
        emit r.Form().Controls().nodeMenu->aboutToShow();
        QVERIFY(!r.Form().Controls().pasteNodeAction->isEnabled());
        r.Select(6, 14);
        const TNodes before = r.Nodes();
        // Calling PasteNode directly anyway shows no dialog and changes nothing. It only leaves a
        // status message.
        r.commands->PasteNode();
        QVERIFY(r.shown.isEmpty());
        QVERIFY(r.Nodes() == before);
        QVERIFY(!r.Form().Controls().statusText->text().isEmpty());
    }

    // Node 2 has no links, so compaction drops it and renumbers 3 as 2. CopiedNode must follow
    // that renumbering for Paste to stay enabled.
    void copiedNodeFollowsCompaction() {
        // 2 hangs on nothing and goes; 3 moves to slot 2.
        EditRig r(MakeMap(3, {{1, 3}}));
        r.Select(6, 14);
        QCOMPARE(r.Grid().SelNode, 3);
        r.commands->CopyNode();
        r.Form().CompactMap();
        QCOMPARE(r.Nodes().Count, Word(2));
        QCOMPARE(r.Form().State().CopiedNode, Word(2));
        // The name confirms that slot 2 now holds the node that was copied.
        QCOMPARE(r.Nodes().Items[2].Name, std::string("N3"));
        emit r.Form().Controls().nodeMenu->aboutToShow();
        QVERIFY(r.Form().Controls().pasteNodeAction->isEnabled());
    }
};

ZELVANE_QTEST(LinkEditTest)
#include "LinkEditTest.moc"
