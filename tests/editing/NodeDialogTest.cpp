// The attribute dialog: new sons and fathers, refusals, edit mode, keys.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "dialogs/AttributeDialog.h"
#include "dialogs/NodeTime.h"
#include "shell/AppSetup.h"
#include "tests/editing/EditFixture.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Counts whole days from a fixed base day and adds the time of day as a fraction of 86,400,000 ms.
// For example, 14:07:09 is 50,829,000 ms, which adds about 0.5883.
double DaysOf(const QDateTime& t) {
    return double(QDate(1899, 12, 30).daysTo(t.date())) +
           t.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

// Each slot queues its dialog steps through Then before calling the command. The callback runs
// while the dialog is open, so it can both check and drive it.
class NodeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void newSonOrFather_data() {
        QTest::addColumn<bool>("father");
        QTest::newRow("son") << false;
        QTest::newRow("father") << true;
    }
    // Creates a node from the centre node 1. The dialog opens in new mode with default values, and
    // OK adds node 4 linked as a son (the default) or as a father.
    void newSonOrFather() {
        QFETCH(bool, father);
        EditRig r(MakeMap(3, {{1, 2}, {1, 3}}));
        r.Select(5, 14);
        // Taking a timestamp before and after the command brackets the creation time stored on the
        // new node.
        const double before = DaysOf(QDateTime::currentDateTime());
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            QCOMPARE(f.Controls().nameEdit->text(), QString("新节点"));
            QVERIFY(f.IsNewMode());
            QVERIFY(f.Controls().timeLabel->isHidden());
            QVERIFY(f.Controls().sonChoice->isChecked());
            QVERIFY(f.Controls().attachEdit->text().isEmpty() &&
                    !f.Controls().webAddressCheck->isChecked());
            f.Controls().nameEdit->setText("新的");
            f.Controls().noteEdit->setText("note");
            if (father) f.Controls().fatherChoice->setChecked(true);
            f.OkClicked();
        });
        r.commands->NewNode();
        QCOMPARE(r.shown, QStringList{"zelvane::AttributeDialog"});
        const TNodes& n = r.Nodes();
        QCOMPARE(n.Count, Word(4));
        const TNode& fresh = n.Items[4];
        QCOMPARE(fresh.Name, Gb("新的"));
        QCOMPARE(fresh.Note, std::string("note"));
        // The stored time must fall between the two readings, with 1e-6 days of slack for
        // rounding.
        QVERIFY(fresh.Time >= before - 1e-6 &&
                fresh.Time <= DaysOf(QDateTime::currentDateTime()) + 1e-6);
        if (father) {
            QCOMPARE(Entries(n.Items[1].Fathers), std::vector<Word>{4});
            // The new link gets weight 32 on both sides: in 1's father list and in the new node's
            // son list.
            QCOMPARE(n.Items[1].FatherWeights[1], Word(32));
            QCOMPARE(Entries(fresh.Sons), std::vector<Word>{1});
            QCOMPARE(fresh.SonWeights[1], Word(32));
            QVERIFY(Entries(fresh.Fathers).empty());
        } else {
            // The new son is appended after 1's existing sons 2 and 3, at position 3.
            QCOMPARE(Entries(n.Items[1].Sons), (std::vector<Word>{2, 3, 4}));
            QCOMPARE(n.Items[1].SonWeights[3], Word(32));
            QCOMPARE(Entries(fresh.Fathers), std::vector<Word>{1});
            QVERIFY(Entries(fresh.Sons).empty());
        }
        // The view is laid out again around the same current node.
        QCOMPARE(r.Grid().CurNode(), 1);
        // After relayout, a new father appears left of the centre in column 4. In the son case,
        // column 6 still shows 2, the first son.
        QCOMPARE(r.Grid().CellNode[father ? 4 : 6][14], father ? 4 : 2);
    }

    // Node 1 already has 15 sons (2..16), which is as many as a list holds.
    void refusedLinkKeepsDialogOpenAndRetryTakesTheSameSlot() {
        auto map = MakeMap(17);
        RecordingNotifier quiet;
        for (Word s = 2; s <= 16; ++s) AddLink(*map, 1, s, quiet);
        EditRig r(std::move(map));
        r.Select(5, 14);
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            f.Controls().nameEdit->setText("x");
            // The son link is refused. The dialog stays open with its result Rejected, and no node
            // is added.
            f.OkClicked();  // node 1 has all the sons a list holds
            QCOMPARE(r.Prompts().warnings, QStringList{"容纳的节点数目已满！"});
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(r.Nodes().Count, Word(17));
            // Slot 18 still equals the empty slot 0, so the refused attempt left nothing behind.
            QCOMPARE(r.Nodes().Items[18], r.Nodes().Items[0]);
            QCOMPARE(f.Controls().nameEdit->text(), QString("x"));
            f.Controls().fatherChoice->setChecked(true);
            // Retrying as father succeeds, and the new node takes the same slot 18.
            f.OkClicked();
        });
        r.commands->NewNode();
        QCOMPARE(r.Nodes().Count, Word(18));
        QCOMPARE(Entries(r.Nodes().Items[18].Sons), std::vector<Word>{1});
        QCOMPARE(Entries(r.Nodes().Items[1].Fathers), std::vector<Word>{18});
        // Node 1's son count stays 15 because the refused link was never added.
        QCOMPARE(r.Nodes().Items[1].Sons[0], Word(15));
    }

    // A map already at kMaxNodes refuses any new node. The dialog result is Rejected, and only a
    // warning follows.
    void fullMapRefusesNewNode() {
        auto map = MakeMap(kMaxNodes, {{1, 2}});
        EditRig r(std::move(map));
        r.Select(5, 14);
        const TNodes before = r.Nodes();
        r.Then([&](QDialog& d) {
            As<AttributeDialog>(d).OkClicked();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        });
        r.commands->NewNode();
        QCOMPARE(r.Prompts().warnings, QStringList{"节点数目已达上限！"});
        QVERIFY(r.Nodes() == before);
    }

    void editModeShowsEveryField_data() {
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("caption");
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
        // The caption shows a two-digit year, month and day, then two spaces and the time. A time
        // of 0.0 shows the base day at midnight.
        QTest::newRow("stamp") << DaysOf(t) << QString("创建于 24-03-05  14:07:09");
        QTest::newRow("zero") << 0.0 << QString("创建于 99-12-30  00:00:00");
        QTest::newRow("evening") << DaysOf(QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59)))
                                 << QString("创建于 01-12-31  23:59:59");
    }
    void editModeShowsEveryField() {
        QFETCH(double, time);
        QFETCH(QString, caption);
        auto map = MakeMap(2, {{1, 2}});
        TNode& n2 = map->Items[2];
        n2.Name = Gb("名字");
        // The stored colour keeps red in its low byte. So 0x0000FF paints the name edit red, while
        // NameColor() returns the value unchanged.
        n2.NameColor = 0x0000FF;
        n2.IsUrl = true;
        n2.Attach = "www.example.org";
        n2.Param = "-p";
        n2.Note = Gb("备注");
        n2.Time = time;
        EditRig r(std::move(map));
        r.Select(6, 14);
        const TNode before = r.Nodes().Items[2];
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            QVERIFY(!f.IsNewMode());
            QVERIFY(!f.Controls().timeLabel->isHidden());
            QCOMPARE(f.Controls().timeLabel->text(), caption);
            QCOMPARE(f.Controls().nameEdit->text(), QString("名字"));
            QCOMPARE(f.Controls().nameEdit->palette().color(QPalette::Text), QColor(255, 0, 0));
            QCOMPARE(f.NameColor(), 0x0000FF);
            QVERIFY(f.Controls().webAddressCheck->isChecked());
            QCOMPARE(f.Controls().attachEdit->text(), QString("www.example.org"));
            QCOMPARE(f.Controls().paramEdit->text(), QString("-p"));
            QCOMPARE(f.Controls().noteEdit->text(), QString("备注"));
            QVERIFY(!f.Controls().iconLabel->pixmap().isNull());  // the web-address picture
            f.Controls().webAddressCheck->setChecked(false);      // a web address has no shell icon
            QVERIFY(f.Controls().iconLabel->pixmap().isNull());
            // Rejecting the dialog must leave every field of node 2 as it was.
            d.reject();
        });
        r.commands->EditAttributes();
        QVERIFY(r.Nodes().Items[2] == before);
    }

    void editOkStoresAndKeepsUndecodableBytes() {
        auto map = MakeMap(2, {{1, 2}});
        map->Items[2].Note = std::string("\x81\x20x", 3);  // not GB18030
        map->Items[2].Param = "-q";
        EditRig r(std::move(map));
        r.Select(6, 14);
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            f.Controls().nameEdit->setText("😀 ok");  // outside code page 936
            f.Controls().webAddressCheck->setChecked(true);
            f.OkClicked();
        });
        r.commands->EditAttributes();
        const TNode& n = r.Nodes().Items[2];
        // The name is stored as the GB18030 bytes of the typed text, and it converts back to the
        // same UTF-8.
        QCOMPARE(n.Name, Utf8ToGb18030("😀 ok"));
        QCOMPARE(Gb18030ToUtf8(n.Name), std::string("😀 ok"));
        // The note was not edited, so its bytes come back exactly, even though they cannot be
        // decoded.
        QCOMPARE(n.Note, std::string("\x81\x20x", 3));
        QCOMPARE(n.Param, std::string("-q"));
        QVERIFY(n.IsUrl);
        QVERIFY(n.Time > 40000);  // stamped now, also for an edit
        QCOMPARE(n.NameColor, static_cast<TColor>(0));
    }

    // Fields up to the file's 65,535 bytes survive the dialog: an OK without
    // typing changes no byte (not even the time), and typing in one field
    // leaves the others whole.
    void longFieldsSurviveTheDialog() {
        auto map = MakeMap(2, {{1, 2}});
        TNode& n2 = map->Items[2];
        n2.Name.assign(50000, 'n');
        n2.Attach.assign(50000, 'a');
        // Param fills exactly 65,535 bytes, the largest length the field allows.
        n2.Param.assign(65535, 'p');
        // Each character adds two bytes, so the note reaches 60,000 bytes.
        for (int i = 0; i < 30000; ++i) n2.Note += Gb("字");
        n2.Time = 45000.5;
        EditRig r(std::move(map));
        r.Select(6, 14);
        const TNode before = r.Nodes().Items[2];
        r.Then([&](QDialog& d) { As<AttributeDialog>(d).OkClicked(); });
        r.commands->EditAttributes();
        // An OK with nothing typed must keep every byte, including Time 45000.5.
        QVERIFY(r.Nodes().Items[2] == before);

        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            f.Controls().nameEdit->setText("short");
            f.OkClicked();
        });
        r.commands->EditAttributes();
        const TNode& after = r.Nodes().Items[2];
        QCOMPARE(after.Name, std::string("short"));
        QCOMPARE(after.Attach, before.Attach);
        QCOMPARE(after.Param, before.Param);
        QCOMPARE(after.Note, before.Note);
        // The edit stamps a new time later than the stored one.
        QVERIFY(after.Time > before.Time);
    }

    void overlongFieldIsRefusedByName_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("name") << 0 << QString("名称");
        QTest::newRow("attach") << 1 << QString("附件");
        QTest::newRow("param") << 2 << QString("参数");
        QTest::newRow("note") << 3 << QString("备注");
    }
    // 32,768 two-byte characters make 65,536 bytes, one more than a field allows. setMaxLength is
    // raised because QLineEdit otherwise caps text at 32,767 characters.
    void overlongFieldIsRefusedByName() {
        QFETCH(int, field);
        QFETCH(QString, label);
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Select(6, 14);
        const TNodes before = r.Nodes();
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            QLineEdit* edits[] = {f.Controls().nameEdit, f.Controls().attachEdit,
                                  f.Controls().paramEdit, f.Controls().noteEdit};
            edits[field]->setMaxLength(100000);
            edits[field]->setText(QString(32768, QChar(u'字')));  // two bytes each
            f.OkClicked();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            // The overlong text stays in the edit after the refusal.
            QCOMPARE(edits[field]->text().size(), 32768);
        });
        r.commands->EditAttributes();
        QCOMPARE(r.Prompts().warnings.size(), 1);
        // The single warning starts with the label of the field that is too long.
        QVERIFY(r.Prompts().warnings[0].startsWith(label));
        QVERIFY(r.Nodes() == before);
    }

    void enterAndEscInEachEdit_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("key");
        // This yields eight rows: Return and Escape in each of the four edits.
        for (int field = 0; field < 4; ++field) {
            QTest::addRow("enter in %d", field) << field << int(Qt::Key_Return);
            QTest::addRow("esc in %d", field) << field << int(Qt::Key_Escape);
        }
    }
    // Return in any edit accepts the dialog and stores the changed name. Escape rejects it,
    // leaving MakeMap's default name N2.
    void enterAndEscInEachEdit() {
        QFETCH(int, field);
        QFETCH(int, key);
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Select(6, 14);
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            d.show();
            QLineEdit* edits[] = {f.Controls().nameEdit, f.Controls().attachEdit,
                                  f.Controls().paramEdit, f.Controls().noteEdit};
            f.Controls().nameEdit->setText("changed");
            // Focus is set first so the key event goes to that edit.
            edits[field]->setFocus();
            QTest::keyClick(edits[field], Qt::Key(key));
        });
        r.commands->EditAttributes();
        const bool enter = key == Qt::Key_Return;
        QCOMPARE(r.Nodes().Items[2].Name, std::string(enter ? "changed" : "N2"));
    }

    // Neither Return nor Escape on the check box closes the dialog.
    void enterOnCheckBoxDoesNothing() {
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Select(6, 14);
        r.Then([&](QDialog& d) {
            auto& f = As<AttributeDialog>(d);
            d.show();
            f.Controls().webAddressCheck->setFocus();
            QTest::keyClick(f.Controls().webAddressCheck, Qt::Key_Return);
            QTest::keyClick(f.Controls().webAddressCheck, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            d.reject();
        });
        r.commands->EditAttributes();
        // Time stays 0.0, which shows no OK went through, since an accepted edit stamps the time.
        QCOMPARE(r.Nodes().Items[2].Time, 0.0);
    }
};

ZELVANE_QTEST(NodeDialogTest)
#include "NodeDialogTest.moc"
