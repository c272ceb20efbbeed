// Leaving a map whose file another program replaced, or that cannot be
// saved: the user is asked, and whatever the answer nothing is lost. Also
// restoring a backup from the Start menu. Files are compared byte for byte.
#include <sys/stat.h>

#include <QDirIterator>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/BackupDialog.h"
#include "dialogs/NewMapDialog.h"
#include "shell/AppSetup.h"
#include "store/BackupStore.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Root 1 with sons 2 and 3 as m.zelv, remembered in the settings.
bool AnyHolds(const QStringList& files, const QByteArray& bytes) {
    // Bytes reads each file; true at the first whose contents equal bytes.
    for (const QString& f : files)
        if (Bytes(f) == bytes) return true;
    return false;
}

// Stored as int in the data table and cast back in the test.
enum Command { Close, Exit, Open, New };

// Runs `command` on the window; true when the map was left.
bool Leave(FormRig& r, Command command, const WorkDir& dir) {
    switch (command) {
        case Close:
            // close() returns false when the window refuses to close.
            return r.form->close();
        case Exit:
            r.form->Controls().exitAction->trigger();
            // The map counts as left once the window is no longer visible.
            return !r.form->isVisible();
        case Open:
            r.prompts.openNames = {dir.Path("other.zelv")};
            r.form->Controls().openMapAction->trigger();
            // Left only if the window's file is now other.zelv.
            return r.form->Config().FileName == dir.Native("other.zelv");
        case New:
            r.prompts.onDialog = [](QDialog& d) {
                auto& form = dynamic_cast<NewMapDialog&>(d);
                // Types a name into the dialog, then confirms it.
                QTest::keyClicks(form.Controls().nameEdit, "new");
                form.Controls().okButton->click();
            };
            r.form->Controls().newMapAction->trigger();
            // A single node means the window switched to the fresh map.
            return r.Nodes().Count == 1;
    }
    return false;
}

}  // namespace

class FileSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void replacedOnDisk_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("choice");
        QTest::newRow("close, keep both") << int(Close) << 0;
        QTest::newRow("Exit, keep both") << int(Exit) << 0;
        QTest::newRow("Open, keep both") << int(Open) << 0;
        QTest::newRow("New, keep both") << int(New) << 0;
        QTest::newRow("close, load the other") << int(Close) << 1;
        QTest::newRow("close, overwrite") << int(Close) << 2;
        QTest::newRow("close, cancel") << int(Close) << -1;
    }
    void replacedOnDisk() {
        QFETCH(int, command);
        QFETCH(int, choice);
        WorkDir dir;
        PrepareMap(dir);
        SaveMap(*MakeMap(2, {{1, 2}}), dir.Native("other.zelv"));
        FormRig r(dir);
        r.Press(6, 15);  // reorders the root's sons: the window's map differs from the file
        // The window's map in file form, compared byte for byte with what is on disk afterwards.
        const QByteArray ours = Bytes(SerializeMap(r.Nodes(), "x"));
        // Another program replaces the file.
        SaveMap(*MakeMap(5, {{1, 5}}), dir.Native("m.zelv.new"));
        QFile::rename(dir.Path("m.zelv.new"), dir.Path("m.zelv.tmp"));
        QFile::remove(dir.Path("m.zelv"));
        QFile::rename(dir.Path("m.zelv.tmp"), dir.Path("m.zelv"));
        const QByteArray theirs = Bytes(dir.Path("m.zelv"));

        r.prompts.choices = {choice};
        const bool left = Leave(r, Command(command), dir);
        // Whatever the command, exactly one question, and it names the changed file.
        QCOMPARE(r.prompts.choiceTexts.size(), 1);
        QVERIFY(r.prompts.choiceTexts[0].startsWith("地图文件已被修改|地图文件“" +
                                                    dir.Path("m.zelv") + "”已被其他程序修改。"));
        // Copies beside m.zelv follow this name pattern; the answer decides whether one exists.
        const QStringList beside = Files(dir.Path("."), "m (冲突 *).zelv");
        const QStringList backups = Files(dir.Path("data/zelvane/backups"), "*.zelv");
        switch (choice) {
            case 0:  // both kept: theirs in place, ours beside it
                QVERIFY(left);
                QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
                QCOMPARE(beside.size(), 1);
                QCOMPARE(Bytes(beside[0]), ours);
                QCOMPARE(r.prompts.informs.size(), 1);
                QVERIFY(r.prompts.informs[0].contains(beside[0]));
                break;
            case 1:  // theirs shown in the window; ours among the backups
                QVERIFY(!left);
                QCOMPARE(r.Nodes().Count, Word(5));
                QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
                QVERIFY(AnyHolds(backups, ours));
                // Once the window holds theirs, closing asks nothing and leaves the file as it is.
                QVERIFY(r.form->close());  // and now it closes without a question
                QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
                break;
            case 2:  // ours in place; theirs among the backups
                QVERIFY(left);
                QCOMPARE(Bytes(dir.Path("m.zelv")), ours);
                QVERIFY(AnyHolds(backups, theirs));
                break;
            default:  // nothing written, the window stays
                QVERIFY(!left);
                QVERIFY(r.form->isVisible());
                QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
                QVERIFY(beside.isEmpty());
                // The window keeps our changes, still unsaved.
                QCOMPARE(Bytes(SerializeMap(r.Nodes(), "x")), ours);
        }
    }

    void touchedButUnchangedFileIsSavedWithoutAQuestion() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        r.Press(6, 15);
        ::chmod(dir.Native("m.zelv").c_str(), 0600);  // a new change time, the same bytes
        // The bytes on disk still match what was loaded, so close saves without asking; a newer
        // change time alone is no reason to ask.
        QVERIFY(r.form->close());
        QVERIFY(r.prompts.choiceTexts.isEmpty());
        QCOMPARE(Bytes(dir.Path("m.zelv")), Bytes(SerializeMap(r.Nodes(), "x")));
    }

    void failedSaveOffersAWayOut_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("retry") << 0;
        QTest::newRow("save as") << 1;
        QTest::newRow("leave without saving") << 2;
        QTest::newRow("cancel") << -1;
    }
    void failedSaveOffersAWayOut() {
        QFETCH(int, choice);
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray before = Bytes(dir.Path("m.zelv"));
        FormRig r(dir);
        r.Press(6, 15);
        const QByteArray ours = Bytes(SerializeMap(r.Nodes(), "x"));
        ::chmod(dir.Native("m.zelv").c_str(), 0444);  // never replaced, also not by root
        // Retrying while the file is still read-only fails again: then Cancel.
        r.prompts.choices = choice == 0 ? std::deque<int>{0, -1} : std::deque<int>{choice};
        // Save as answers the file chooser with another name.
        if (choice == 1) r.prompts.saveNames = {dir.Path("elsewhere.zelv")};
        const bool closed = r.form->close();
        // The first question is the title, Qt's file error text and the three button captions,
        // joined by bars, the buttons by commas.
        QCOMPARE(r.prompts.choiceTexts[0],
                 "保存失败|Cannot create file \"" + dir.Path("m.zelv") +
                     "\". Permission denied.|重试(&R),另存为(&S)…,不保存离开(&D)");
        switch (choice) {
            case 0:
                QVERIFY(!closed);
                // The retry failed again and asked a second time, where -1 cancelled the close.
                QCOMPARE(r.prompts.choiceTexts.size(), 2);
                ::chmod(dir.Native("m.zelv").c_str(), 0644);  // the user mends it
                QVERIFY(r.form->close());
                // Once the file is writable the save goes through with no further question.
                QCOMPARE(r.prompts.choiceTexts.size(), 2);
                QCOMPARE(Bytes(dir.Path("m.zelv")), ours);
                break;
            case 1:
                QVERIFY(closed);
                QCOMPARE(Bytes(dir.Path("elsewhere.zelv")), ours);
                // Saving elsewhere leaves m.zelv as it was and makes elsewhere.zelv the window's
                // file.
                QCOMPARE(Bytes(dir.Path("m.zelv")), before);
                QCOMPARE(r.form->Config().FileName, dir.Native("elsewhere.zelv"));
                break;
            case 2: {
                QVERIFY(closed);
                QCOMPARE(Bytes(dir.Path("m.zelv")), before);
                // Leaving without saving still keeps ours as a copy in the recovery folder, which
                // the message names.
                const QStringList copies = Files(dir.Path("state/zelvane/recovery"), "*");
                QVERIFY(AnyHolds(copies, ours));
                QCOMPARE(r.prompts.informs.size(), 1);
                QVERIFY(r.prompts.informs[0].startsWith("未保存|"));
                QVERIFY(r.prompts.informs[0].contains(dir.Path("state/zelvane/recovery")));
                break;
            }
            default:
                QVERIFY(!closed);
                // Cancel leaves the window open and the file untouched.
                QCOMPARE(Bytes(dir.Path("m.zelv")), before);
        }
    }

    void restoreABackupFromTheStartMenu() {
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray original = Bytes(dir.Path("m.zelv"));
        FormRig r(dir);
        r.Press(6, 15);
        r.prompts.openNames = {QString()};
        r.form->Controls().openMapAction->trigger();  // saves: the original goes to the backups
        r.Press(6, 15);                               // and one more change, only in the window
        // The state the restore will replace, expected among the backups afterwards.
        const QByteArray windowState = Bytes(SerializeMap(r.Nodes(), "x"));
        r.prompts.onDialog = [&](QDialog& d) {
            auto& form = dynamic_cast<BackupDialog&>(d);
            // Only the one backup made by the save above.
            QCOMPARE(form.BackupList->topLevelItemCount(), 1);
            QCOMPARE(form.BackupList->topLevelItem(0)->text(1), QString("3"));
            QCOMPARE(form.BackupList->topLevelItem(0)->text(2),
                     QString("%1 字节").arg(original.size()));
            form.RestoreButton->click();
        };
        r.form->Controls().restoreBackupAction->trigger();
        QCOMPARE(Bytes(dir.Path("m.zelv")), original);
        QCOMPARE(Bytes(SerializeMap(r.Nodes(), "x")), original);
        // Restoring first backs up what the window held.
        QVERIFY(AnyHolds(Files(dir.Path("data/zelvane/backups"), "*.zelv"), windowState));
        QVERIFY(r.form->close());
        // Window and file match after the restore, so closing asks nothing.
        QVERIFY(r.prompts.choiceTexts.isEmpty());
    }
};

ZELVANE_QTEST(FileSafetyTest)
#include "FileSafetyTest.moc"
