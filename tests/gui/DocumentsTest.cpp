// Start-up, the close query, New, Open, Exit, compaction and the Help menu,
// with the message boxes and file dialogs answered by the test.
#include <QCryptographicHash>
#include <QPushButton>

#include "dialogs/AboutDialog.h"
#include "dialogs/AttributeDialog.h"
#include "dialogs/NewMapDialog.h"
#include "help/BuildInfo.h"
#include "help/HelpWindow.h"
#include "settings/Settings.h"
#include "shell/AppSetup.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Reads a saved file back into a fresh empty store, so a test can compare what close, New or Open
// wrote to disk with what the window held. No error from LoadMapFile is caught here.
std::unique_ptr<TNodes> Load(const std::string& path) {
    auto map = MakeEmptyMap();
    LoadMapFile(*map, path);
    return map;
}

// A dialog player for New: types `name` and presses OK.
std::function<void(QDialog&)> TypeName(const QString& name) {
    // The name is captured by value because the player runs later, when the form opens its dialog.
    // The reference dynamic_cast throws std::bad_cast if the dialog shown is not a NewMapDialog.
    return [name](QDialog& d) {
        auto& form = dynamic_cast<NewMapDialog&>(d);
        // Typing key by key, instead of setText, goes through the edit's key handling, so the OK
        // button is enabled the way a user would see it; newMapDialog shows it starts disabled.
        QTest::keyClicks(form.Controls().nameEdit, name);
        form.Controls().okButton->click();
    };
}

// Root 1 with sons 2 and 3, saved as m.zelv and remembered in the settings.
Settings ExitSettings(const WorkDir& dir) {
    // Reads zelvane.ini afresh from the work folder on each call, so it sees what ShutDown just
    // wrote. Called twice in one test, it reads the file twice.
    Settings s;
    LoadSettings(s, dir.Native("zelvane.ini"));
    return s;
}

}  // namespace

// Each slot builds its own WorkDir and FormRig, so no files, settings or window pass from one test
// to the next. Message boxes and dialogs are answered from queues set on r.prompts (answers,
// saveNames, openNames, choices, onDialog), and what they showed is recorded in lists that the
// test checks afterwards.
class DocumentsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test slot, on the shared application object.
    void initTestCase() { SetUpApplication(*qApp); }

    // Three starts in separate scopes, each with its own folder and rig: no ini at all, a prepared
    // map, and an ini naming a file that does not exist.
    void startWithAndWithoutMap() {
        {
            WorkDir dir;  // no settings file
            FormRig r(dir);
            // With no map the title is only the program name and version. With a map, as in the
            // second case, the map's base name comes first.
            QCOMPARE(r.form->windowTitle(), QString("Zelvane0.91"));
            QVERIFY(r.form->Config().FileName.empty());
            QVERIFY(r.prompts.errors.isEmpty());
            // With nothing loaded, ConfirmClose must return true without asking anything.
            QVERIFY(r.form->ConfirmClose());  // nothing to save
            r.form->ShutDown();
            // After ShutDown the ini holds no map name and has CenterView set.
            QVERIFY(ExitSettings(dir).FileName.empty());
            QVERIFY(ExitSettings(dir).CenterView);
        }
        {
            WorkDir dir;
            PrepareMap(dir);
            FormRig r(dir);
            QCOMPARE(r.form->windowTitle(), QString("m - Zelvane0.91"));
            // The prepared map opens with root node 1 as the current node.
            QCOMPARE(r.Grid().CurNode(), 1);
        }
        {
            WorkDir dir;  // the remembered map is gone
            dir.WriteIni("[常规]\n打开文件=gone.zelv\n");
            FormRig r(dir);
            // A missing remembered file is dropped with no error box, unlike a bad map given on
            // the command line in the next test.
            QVERIFY(r.prompts.errors.isEmpty());
            QVERIFY(r.form->Config().FileName.empty());
            QCOMPARE(r.form->windowTitle(), QString("Zelvane0.91"));
        }
    }

    // A map named on the command line that cannot be opened: a box names it
    // and says why, and the remembered map opens and stays remembered.
    void startWithABadMapOnTheCommandLine_data() {
        // Each row pairs a file name with a fragment the error text must contain. For the non-map
        // file the fragment is the file's own name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "gone.zelv" << "文件不存在";
        QTest::newRow("a folder") << "folder.zelv" << "文件夹";
        QTest::newRow("not a map") << "bad.zelv" << "bad.zelv";
        QTest::newRow("unreadable") << "locked.zelv" << "权限";
    }
    void startWithABadMapOnTheCommandLine() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        WorkDir dir;
        PrepareMap(dir);
        // A folder named like a map, and two files holding plain text, supply the folder,
        // not-a-map and unreadable cases.
        QDir().mkpath(dir.Path("folder.zelv"));
        for (const char* file : {"bad.zelv", "locked.zelv"}) {
            QFile f(dir.Path(file));
            f.open(QIODevice::WriteOnly);
            f.write("not a map");
        }
        // Leaving only the owner's write bit makes locked.zelv unreadable. A user who can read
        // past file modes, such as root, still opens it, and the check below skips the row then.
        QFile::setPermissions(dir.Path("locked.zelv"), QFileDevice::WriteOwner);
        if (name == "locked.zelv" && QFile(dir.Path(name)).open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their mode");
        // The bad file is passed as the command-line map, while the ini from PrepareMap still
        // remembers m.zelv.
        FormRig r(dir, true, nullptr, std::chrono::hours(1), dir.Native(name));
        QCOMPARE(r.prompts.errors.size(), 1);
        QVERIFY2(r.prompts.errors[0].contains(dir.Path(name)), qPrintable(r.prompts.errors[0]));
        QVERIFY2(r.prompts.errors[0].contains(reason), qPrintable(r.prompts.errors[0]));
        // A count of 3 shows that the remembered three-node map opened in place of the bad one.
        QCOMPARE(r.Nodes().Count, Word(3));
        QCOMPARE(r.form->windowTitle(), QString("m - Zelvane0.91"));
        QVERIFY(r.form->close());
        r.form->ShutDown();
        // The bad command-line file never replaced the remembered name in the settings.
        QCOMPARE(ExitSettings(dir).FileName, dir.Native("m.zelv"));
    }

    void startWithDamagedMap() {
        WorkDir dir;
        {
            QFile f(dir.Path("bad.zelv"));
            f.open(QIODevice::WriteOnly);
            f.write("not a map");
        }
        dir.WriteIni("[常规]\n打开文件=bad.zelv\n");
        FormRig r(dir);
        QCOMPARE(r.prompts.errors.size(), 1);
        QVERIFY(r.prompts.errors[0].contains("bad.zelv"));
        QVERIFY(r.form->Config().FileName.empty());
        // Nothing from the failed load stays in the store: it is left with zero nodes and no file
        // name.
        QCOMPARE(r.Nodes().Count, Word(0));
        QCOMPARE(r.form->windowTitle(), QString("Zelvane0.91"));
        // Still usable: a new map can be made.
        r.prompts.onDialog = TypeName("x");
        r.form->Controls().newMapAction->trigger();
        // New with the name x gives a map of one node, its root.
        QCOMPARE(r.Nodes().Count, Word(1));
    }

    void startWithRepairedMap() {
        WorkDir dir;
        auto map = MakeMap(2, {{1, 2}});
        map->Items[1].Sons[0] = 2;  // a son that does not know its father
        map->Items[1].Sons[2] = 2;
        // The son list written here has entries the loader must repair on opening.
        SaveMap(*map, dir.Native("r.zelv"));
        dir.WriteIni("[常规]\n打开文件=r.zelv\n");
        FormRig r(dir);
        // The repair gives exactly one warning and no error, so the map opens.
        QCOMPARE(r.prompts.warnings.size(), 1);
        QVERIFY(r.prompts.errors.isEmpty());
        QVERIFY(r.form->ConfirmClose());  // saved, repaired
        // A second rig opens the same file. No warning there shows that the repaired map was
        // written back when the first close was confirmed.
        FormRig again(dir);
        QVERIFY(again.prompts.warnings.isEmpty());
    }

    // The map read ahead while Qt starts is the one shown, its repairs are
    // reported, and a file changed after it was read is read again.
    void startWithMapReadAhead() {
        WorkDir dir;
        auto map = MakeMap(2, {{1, 2}});
        map->Items[1].Sons[2] = 2;  // listed twice: repaired
        map->Items[1].Sons[0] = 2;
        SaveMap(*map, dir.Native("m.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n");
        {
            // MapPreload starts reading StartMapPath before the form exists. Given to FormRig, it
            // makes the form take the preloaded map instead of reading the file itself.
            MapPreload preload(StartMapPath);
            FormRig r(dir, true, &preload);
            QCOMPARE(r.Nodes().Count, Word(2));
            QCOMPARE(r.prompts.warnings.size(), 1);
            // Take, called after the form was built, returns false: the preloaded result can be
            // handed over only once.
            LoadReport report;
            QVERIFY(!preload.Take(dir.Native("m.zelv"), &report));  // handed over already
        }
        {
            MapPreload preload(StartMapPath);
            // Wait lets the preload finish reading the two-node file. The save that follows
            // changes the file after it was read, so the form must read the five-node map again,
            // with no warning left over from the stale repair.
            preload.Wait();
            SaveMap(*MakeMap(5, {{1, 2}}), dir.Native("m.zelv"));
            FormRig r(dir, true, &preload);
            QCOMPARE(r.Nodes().Count, Word(5));
            QVERIFY(r.prompts.warnings.isEmpty());
        }
    }

    void closeSavesALoadedMapWithTheReorderedLists() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        r.form->GridPressed(Qt::RightButton, 0);  // nothing for an unset cell
        r.Press(6, 15);  // node 3, the second son, into column 6's chain row
        QVERIFY(r.form->close());
        // Close asks nothing for a loaded map: the change is saved silently.
        QVERIFY(r.prompts.questions.isEmpty());
        auto saved = Load(dir.Native("m.zelv"));
        // Sons 3 then 2 on disk prove that the order set by the press was written.
        QCOMPARE(Entries(saved->Items[1].Sons), (std::vector<Word>{3, 2}));
        r.form->ShutDown();
        QCOMPARE(ExitSettings(dir).FileName, dir.Native("m.zelv"));
    }

    void closeWithNewMap_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        // Each row gives the answer to the save question, the name the save dialog returns,
        // whether close succeeds and whether kept.zelv is written. Only Cancel keeps the window.
        // No, and Yes with an empty name, both close without writing a file.
        QTest::newRow("cancel") << int(Answer::Cancel) << QString() << false << false;
        QTest::newRow("no") << int(Answer::No) << QString() << true << false;
        QTest::newRow("yes") << int(Answer::Yes) << QString("kept.zelv") << true << true;
        QTest::newRow("yes, dialog cancelled") << int(Answer::Yes) << QString() << true << false;
    }
    void closeWithNewMap() {
        QFETCH(int, answer);
        QFETCH(QString, saveName);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        WorkDir dir;
        FormRig r(dir);
        r.prompts.onDialog = TypeName("abc");
        r.form->Controls().newMapAction->trigger();
        // A new map named abc shows abc.zelv in the title and is modified from the start. It has
        // no history, so back and forward are both disabled.
        QCOMPARE(r.form->windowTitle(), QString("abc.zelv - Zelvane0.91"));
        QVERIFY(r.form->IsModified());
        QVERIFY(!r.form->Controls().backButton->isEnabled() &&
                !r.form->Controls().forwardButton->isEnabled());
        r.prompts.answers = {Answer(answer)};
        // No name is queued for the rows with an empty saveName, so the save dialog returns
        // nothing there.
        if (!saveName.isEmpty()) r.prompts.saveNames = {dir.Path(saveName)};
        QCOMPARE(r.form->close(), closes);
        QCOMPARE(r.prompts.questions, QStringList{"保存当前文件？"});
        if (answer == int(Answer::Yes))
            QCOMPARE(r.prompts.saveProposals, QStringList{dir.Path("abc.zelv")});
        QCOMPARE(QFile::exists(dir.Path("kept.zelv")), saved);
        QVERIFY(!QFile::exists(dir.Path("abc.zelv")));
        if (saved) {
            // The new map's root, node 1, carries the typed name.
            QCOMPARE(Load(dir.Native("kept.zelv"))->Items[1].Name, std::string("abc"));
            r.form->ShutDown();
            QCOMPARE(ExitSettings(dir).FileName, dir.Native("kept.zelv"));
        }
    }

    void newMapDialog() {
        NewMapDialog form(nullptr);
        // OK starts disabled while the name is empty. Return then rejects and hides the dialog
        // instead of making a map with an empty name.
        QVERIFY(!form.Controls().okButton->isEnabled());
        QTest::keyClick(form.Controls().nameEdit, Qt::Key_Return);  // nothing to make
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
        QTest::keyClicks(form.Controls().nameEdit, "n");
        QVERIFY(form.Controls().okButton->isEnabled());
        QString made;
        // NameAccepted carries the typed text once Return is pressed with a name present, and the
        // dialog ends accepted.
        connect(&form, &NewMapDialog::NameAccepted, [&](const QString& name) { made = name; });
        QTest::keyClick(form.Controls().nameEdit, Qt::Key_Return);
        QCOMPARE(made, QString("n"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void newSavesTheLoadedMapFirst() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        r.Press(6, 15);  // reorders the root's sons in memory
        r.prompts.onDialog = TypeName("abc");
        // New first saves the changed m.zelv without asking. It then replaces the store with a
        // one-node map named abc and an empty undo history.
        r.form->Controls().newMapAction->trigger();
        QCOMPARE(r.Nodes().Count, Word(1));
        QCOMPARE(r.Nodes().Root, Word(1));
        QCOMPARE(r.Nodes().Items[1].Name, std::string("abc"));
        QVERIFY(Entries(r.Nodes().Items[1].Sons).empty());
        // The file on disk keeps the order 3, 2 made by the press before New.
        QCOMPARE(Entries(Load(dir.Native("m.zelv"))->Items[1].Sons), (std::vector<Word>{3, 2}));
        QVERIFY(!r.form->State().undo.CanUndo());
        // Cancelling the dialog changes nothing.
        r.prompts.onDialog = [](QDialog& d) { d.reject(); };
        r.form->Controls().newMapAction->trigger();
        // The title still names abc, so the rejected dialog left the map as it was.
        QCOMPARE(r.form->windowTitle(), QString("abc.zelv - Zelvane0.91"));
    }

    void openSavesTheLoadedMapFirst() {
        WorkDir dir;
        PrepareMap(dir);
        // other.zelv has two nodes, with node 2 as father of node 1. After it is opened, its root
        // node 2 is current.
        SaveMap(*MakeMap(2, {{2, 1}}, 2), dir.Native("other.zelv"));
        FormRig r(dir);
        r.Press(6, 15);
        r.prompts.openNames = {QString()};  // cancelled: the map stays open, but was saved
        r.form->Controls().openMapAction->trigger();
        QCOMPARE(Entries(Load(dir.Native("m.zelv"))->Items[1].Sons), (std::vector<Word>{3, 2}));
        QCOMPARE(r.Nodes().Count, Word(3));
        r.prompts.openNames = {dir.Path("other.zelv")};
        r.form->Controls().openMapAction->trigger();
        QCOMPARE(r.form->windowTitle(), QString("other - Zelvane0.91"));
        QCOMPARE(r.Grid().CurNode(), 2);  // its root
        QCOMPARE(r.Grid().MidCol, Word(5));
        QCOMPARE(r.form->Config().FileName, dir.Native("other.zelv"));
        // No save question came at any point: a loaded map is saved without asking.
        QVERIFY(r.prompts.questions.isEmpty());
    }

    void openWithNewMap() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        r.prompts.onDialog = TypeName("abc");
        r.form->Controls().newMapAction->trigger();
        // No, then the open dialog cancelled: the new map stays and will be asked about again.
        r.prompts.answers = {Answer::No};
        r.prompts.openNames = {QString()};
        r.form->Controls().openMapAction->trigger();
        QVERIFY(r.form->IsModified());
        QCOMPARE(r.Nodes().Items[1].Name, std::string("abc"));
        // Cancel ends the command before the open dialog.
        r.prompts.answers = {Answer::Cancel};
        r.form->Controls().openMapAction->trigger();
        // Only one open dialog was shown across the first two commands, because Cancel stopped the
        // second before its dialog.
        QCOMPARE(r.prompts.openDialogs, 1);
        // A file that cannot be read: the error box, and everything stays.
        r.prompts.answers = {Answer::No};
        r.prompts.openNames = {dir.Path("nothing.zelv")};
        r.form->Controls().openMapAction->trigger();
        // The unreadable file gives one error box, and the abc map stays open and still modified.
        QCOMPARE(r.prompts.errors.size(), 1);
        QCOMPARE(r.Nodes().Items[1].Name, std::string("abc"));
        QCOMPARE(r.form->windowTitle(), QString("abc.zelv - Zelvane0.91"));
        QVERIFY(r.form->IsModified());
        // No, then a good file: it is open and no longer counts as new.
        r.prompts.answers = {Answer::No};
        r.prompts.openNames = {dir.Path("m.zelv")};
        r.form->Controls().openMapAction->trigger();
        QVERIFY(!r.form->IsModified());
        QCOMPARE(r.form->windowTitle(), QString("m - Zelvane0.91"));
        // There are four save questions in all, one for each Open command, because the new map was
        // never saved and stayed modified each time.
        QCOMPARE(r.prompts.questions.size(), 4);
    }

    // Another map opened (by another start of the program, New from the tray)
    // while the attribute dialog of the open map is up: the dialog closes, and
    // neither its fields nor an undo entry reach the other map.
    void aDialogNeverOutlivesItsMap_data() {
        QTest::addColumn<bool>("byNew");
        QTest::newRow("another map opened") << false;
        QTest::newRow("a new map made") << true;
    }
    void aDialogNeverOutlivesItsMap() {
        QFETCH(bool, byNew);
        WorkDir dir;
        PrepareMap(dir);
        SaveMap(*MakeMap(4, {{1, 2}, {1, 3}, {1, 4}}), dir.Native("other.zelv"));
        FormRig r(dir);
        // Node 2 is selected, so the attribute dialog edits node 2 of m.zelv.
        r.Grid().SelNode = 2;
        bool closed = false;
        r.prompts.onDialog = [&](QDialog& d) {
            // The same player also answers the NewMapDialog that New opens while the attribute
            // dialog is still up, typing the name fresh.
            if (dynamic_cast<NewMapDialog*>(&d)) return TypeName("fresh")(d);
            auto& dialog = dynamic_cast<AttributeDialog&>(d);
            dialog.show();
            dialog.Controls().nameEdit->setText("typed for m");
            if (byNew) {
                r.form->Controls().newMapAction->trigger();  // from the tray's menu
            } else {
                r.form->OpenMapPath(dir.Path("other.zelv"));
            }
            // The dialog must already be hidden and rejected right after the other map opens,
            // before its OK is pressed.
            closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
            dialog.Controls().okButton->click();  // too late: pressed as it closed
        };
        r.form->Controls().editAttributesAction->trigger();
        QVERIFY(closed);
        // A snapshot of the map now open. Undo must leave it byte for byte the same, since the
        // closed dialog left no undo entry.
        const QByteArray other = Bytes(SerializeMap(r.Nodes(), "x"));
        for (int i = 1; i <= r.Nodes().Count; ++i)
            QVERIFY(r.Nodes().Items[i].Name != "typed for m");
        QVERIFY(!r.form->State().undo.CanUndo());
        r.form->Controls().undoAction->trigger();
        QCOMPARE(Bytes(SerializeMap(r.Nodes(), "x")), other);
        // On disk, m.zelv keeps N2 as node 2's name, so the typed text never reached the old map
        // either.
        QCOMPARE(Load(dir.Native("m.zelv"))->Items[2].Name, std::string("N2"));
    }

    void exitBranches() {
        {
            WorkDir dir;  // no map: nothing written
            FormRig r(dir);
            r.form->Controls().exitAction->trigger();
            QVERIFY(!r.form->isVisible());
            // No .zelv file is in the work folder afterwards: Exit with no map writes nothing.
            QCOMPARE(QDir(dir.Path(".")).entryList({"*.zelv"}).size(), 0);
        }
        {
            WorkDir dir;
            FormRig r(dir);
            r.prompts.onDialog = TypeName("abc");
            r.form->Controls().newMapAction->trigger();
            r.prompts.answers = {Answer::Cancel};
            r.form->Controls().exitAction->trigger();
            QVERIFY(r.form->isVisible());  // goes on running
            r.prompts.answers = {Answer::Yes};
            r.prompts.saveNames = {dir.Path("new.zelv")};
            r.form->Controls().exitAction->trigger();
            QVERIFY(!r.form->isVisible());
            QCOMPARE(r.prompts.questions.size(), 2);  // the close query did not ask again
            r.form->ShutDown();
            QCOMPARE(ExitSettings(dir).FileName, dir.Native("new.zelv"));
            // The new map was written under the name taken from the save dialog.
            QVERIFY(QFile::exists(dir.Path("new.zelv")));
        }
    }

    void failedSaveLosesNothing() {
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray before = Bytes(dir.Path("m.zelv"));
        FormRig r(dir);
        r.Nodes().Items[2].Note.assign(70000, 'x');  // more than the file can hold
        r.prompts.choices = {-1};                    // the way out offered: cancel, stay
        QVERIFY(!r.form->close());
        QVERIFY(r.form->isVisible());
        r.prompts.choices = {-1};
        r.form->Controls().exitAction->trigger();
        QVERIFY(r.form->isVisible());
        // The close and the Exit each hit the failed save and offered the choice. The text starts
        // with the failure title and the file error naming m.zelv.
        QCOMPARE(r.prompts.choiceTexts.size(), 2);
        QVERIFY(r.prompts.choiceTexts[0].startsWith("保存失败|Cannot create file \"" +
                                                    dir.Path("m.zelv") + "\""));
        // Neither failed save changed the file on disk.
        QCOMPARE(Bytes(dir.Path("m.zelv")), before);
        r.prompts.openNames = {dir.Path("m.zelv")};
        r.prompts.choices = {-1};
        r.form->Controls().openMapAction->trigger();  // stops before the open dialog
        QCOMPARE(r.prompts.openDialogs, 0);
        // With the note emptied, the map fits in the file again and close succeeds.
        r.Nodes().Items[2].Note.clear();
        QVERIFY(r.form->close());
    }

    void compaction() {
        WorkDir dir;
        // Of four nodes, only 2 and 4 hang under root 1, so compaction drops one node. That leaves
        // three nodes, matching the report of one node removed.
        SaveMap(*MakeMap(4, {{1, 2}, {1, 4}}), dir.Native("c.zelv"));
        dir.WriteIni("[常规]\n打开文件=c.zelv\n");
        FormRig r(dir);
        r.Press(6, 14);
        r.form->Controls().compactAction->trigger();
        QCOMPARE(r.prompts.informs, QStringList{"压缩数据|共有3个节点，压缩了1个节点。"});
        QCOMPARE(r.Nodes().Count, Word(3));
        // After compaction the current node is the root again and back is disabled, so no history
        // is kept across it.
        QCOMPARE(r.Grid().CurNode(), 1);
        QVERIFY(!r.form->Controls().backButton->isEnabled());
    }

    void helpMenu() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        // The read-me in its own window; the project's page only when the build named one.
        r.form->Controls().readmeAction->trigger();
        QVERIFY(r.form->Help() && r.form->Help()->isVisible());
        r.form->Controls().forumAction->trigger();
        QCOMPARE(r.launcher.urls.size(), kHomePage.isEmpty() ? 0 : 1);
        QString label5;
        r.prompts.onDialog = [&](QDialog& d) {
            auto& about = dynamic_cast<AboutDialog&>(d);
            // The label is copied so that it can be checked after the dialog has closed and
            // trigger has returned.
            label5 = about.Controls().nodeCountLabel->text();
            about.Controls().contactLabel->Clicked();
            about.Controls().forumLabel->Clicked();
            QTest::mouseClick(about.Controls().nodeCountLabel, Qt::LeftButton);  // nothing
            QVERIFY(about.result() != QDialog::Accepted);
            QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(200, 140));
        };
        r.form->Controls().aboutAction->trigger();
        QCOMPARE(label5, QString("当前文件有3个节点"));
        // The mail and the page, each only when the build named it.
        QCOMPARE(r.launcher.urls.size(), (kHomePage.isEmpty() ? 0 : 2) + (kContactMail.isEmpty() ? 0 : 1));
    }
};

// ZELVANE_QTEST makes the class the test program's entry point. The moc include that follows
// supplies the Q_OBJECT code for a class defined in a .cpp file.
ZELVANE_QTEST(DocumentsTest)
#include "DocumentsTest.moc"
