// The window keeps its map without being asked: prompt saving after each
// change (never over another program's version), the quiet save at the end
// of a session, and the recovery copies offered at the next start. Files are
// compared byte for byte with the map in the window.
#include <sys/stat.h>

#include <QDirIterator>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/QtText.h"
#include "shell/AppSetup.h"
#include "store/MapSave.h"
#include "store/RecoveryStore.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;
using namespace std::chrono_literals;

namespace {

QByteArray WindowBytes(FormRig& r) { return Bytes(SerializeMap(r.Nodes(), "x")); }

// Root 1 with sons 2 and 3 as m.zelv, remembered in the settings.
// Another program replaces the file with another map of `count` nodes (one
// sharing no node with this one: nothing to merge).
QByteArray ReplaceOnDisk(const WorkDir& dir, int count) {
    auto other = MakeMap(count, {{1, 2}});
    for (int i = 1; i <= count; ++i) other->Items[i].Name = "another map's " + std::to_string(i);
    SaveMap(*other, dir.Native("m.zelv.tmp"));
    QFile::remove(dir.Path("m.zelv"));
    QFile::rename(dir.Path("m.zelv.tmp"), dir.Path("m.zelv"));
    return Bytes(dir.Path("m.zelv"));
}

// An edit as the editing commands make it: the map changes, then the view.
QStringList RecoveryCopies(const WorkDir& dir) {
    return Files(dir.Path("state/zelvane/recovery"), "*.zelv");
}

// Another program's rename lands on m.zelv in the moment before the
// window's own file takes its place (once), as long as this lives.
struct TheirsArriveDuringTheSave {
    explicit TheirsArriveDuringTheSave(const WorkDir& dir) {
        const std::string tmp = dir.Native("theirs.tmp");
        const std::string theirs = SerializeMap(*MakeMap(7), "m.zelv");
        SetBeforeSwap([tmp, theirs, done = false](const std::string& target) mutable {
            if (done || std::filesystem::path(target).filename() != "m.zelv") return;
            done = true;
            std::ofstream(tmp, std::ios::binary) << theirs;
            std::filesystem::rename(tmp, target);
        });
    }
    ~TheirsArriveDuringTheSave() { SetBeforeSwap({}); }
};

void MakeNewMap(FormRig& r, const QString& name) {
    r.form->CreateNewMap(name);
    QVERIFY(r.form->IsModified());
}

}  // namespace

class KeepingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void editsAndClicksReachTheFileWhileTheWindowStaysOpen() {
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray before = Bytes(dir.Path("m.zelv"));
        FormRig r(dir, true, nullptr, 100ms);
        r.Press(6, 15);  // navigation reorders the root's sons
        QVERIFY(WindowBytes(r) != before);
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
        Rename(r, 2, "renamed");
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
        // The first write of the session kept the version read at start.
        QCOMPARE(Files(dir.Path("data/zelvane/backups"), "*.zelv").size(), 1);
        QCOMPARE(Bytes(Files(dir.Path("data/zelvane/backups"), "*.zelv")[0]), before);
        QVERIFY(r.prompts.informs.isEmpty());
        QVERIFY(r.form->isVisible());
        // Closing now has nothing left to write and asks nothing.
        QVERIFY(r.form->close());
        QVERIFY(r.prompts.choiceTexts.isEmpty());
        QCOMPARE(Bytes(dir.Path("m.zelv")), WindowBytes(r));
    }

    void anotherProgramsVersionIsKeptAndTheMapSavedBesideIt() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir, true, nullptr, 100ms);
        const QByteArray theirs = ReplaceOnDisk(dir, 5);
        Rename(r, 2, "ours");
        QTRY_COMPARE_WITH_TIMEOUT(Files(dir.Path("."), "m (冲突 *).zelv").size(), 1, 5000);
        const QString beside = Files(dir.Path("."), "m (冲突 *).zelv")[0];
        QCOMPARE(Bytes(beside), WindowBytes(r));
        QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
        // The window follows its map, and says so in the status bar and once in a box.
        // The copy is on disk before the window hears of the save.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(GbToQString(r.form->Config().FileName)).fileName(),
                                  QFileInfo(beside).fileName(), 5000);
        QVERIFY(r.form->windowTitle().startsWith("m (冲突 "));
        QVERIFY(r.form->Controls().statusText->text().contains(QFileInfo(beside).fileName()));
        QTRY_COMPARE(r.prompts.informs.size(), 1);
        QVERIFY(r.prompts.informs[0].contains(dir.Path("m.zelv")));
        // Later edits go to the copy beside; the other version stays untouched.
        Rename(r, 3, "more");
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(beside), WindowBytes(r), 5000);
        QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
        QCOMPARE(r.prompts.informs.size(), 1);
        QVERIFY(r.form->close());
        QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
    }

    // What a save did besides writing the map reaches the user, whichever
    // save it was: another program's version that arrived during the write
    // (kept as a conflict copy: where), and backups that could not be
    // written (once; the map is saved all the same). The end of a session
    // says it at the next start. A prompt save, after which the window stays
    // on the map, merges that version in instead of telling where it is.
    void whatASaveDidBesidesWritingIsTold_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("theirs");  // else: the backups fail
        for (const char* save : {"prompt", "leaving", "session end"}) {
            QTest::newRow((std::string(save) + ", another version kept").c_str()) << save << true;
            QTest::newRow((std::string(save) + ", backups fail").c_str()) << save << false;
        }
    }
    void whatASaveDidBesidesWritingIsTold() {
        QFETCH(QString, save);
        QFETCH(bool, theirs);
        WorkDir dir;
        PrepareMap(dir);
        QDir().mkpath(dir.Path("data"));
        if (!theirs) WriteBytes(dir.Native("data/zelvane"), "a file where the backups' folder would be");
        std::optional<TheirsArriveDuringTheSave> race;
        if (theirs) race.emplace(dir);
        const auto told = [&](const QString& text) {
            if (!theirs) return text.contains("地图的旧版本没能备份：") && text.contains("地图照常保存了");
            // Their version is whole somewhere: beside the map, or in the backups
            // once the next start has merged the conflict copy in.
            bool whole = false;
            for (const QString& file : Files(dir.Path("."), "*.zelv"))
                whole |= Bytes(file) == Bytes(SerializeMap(*MakeMap(7), "m.zelv"));
            return whole && text.contains("另存为“" + dir.Path("m (冲突 ")) && text.contains(dir.Path("m.zelv"));
        };
        QByteArray ours;
        if (save == "session end") {
            {
                FormRig r(dir);
                Rename(r, 2, "ours");
                r.form->EndSession();
                ours = WindowBytes(r);
                QVERIFY(r.prompts.informs.isEmpty());
                QCOMPARE(Bytes(dir.Path("m.zelv")), ours);  // the map is saved all the same
            }
            race.reset();
            FormRig next(dir);
            QTest::qWait(50);
            QCOMPARE(next.prompts.informs.size(), 1);
            QVERIFY2(told(next.prompts.informs[0]), qPrintable(next.prompts.informs[0]));
        } else {
            FormRig r(dir, true, nullptr, save == "prompt" ? 100ms : std::chrono::hours(1));
            Rename(r, 2, "ours");
            if (save == "prompt" && theirs) {
                QTRY_VERIFY_WITH_TIMEOUT(r.form->Controls().statusText->text().startsWith(
                                             "合并了来自其他位置的"), 5000);
                QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
                QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
                QCOMPARE(r.Nodes().Count, 7);  // their four nodes more
                QVERIFY(Files(dir.Path("."), "m (冲突 *").isEmpty());
                bool backedUp = false;  // their version whole among the backups
                for (const QString& file : Files(dir.Path("data"), "*.zelv"))
                    backedUp |= Bytes(file) == Bytes(SerializeMap(*MakeMap(7), "m.zelv"));
                QVERIFY(backedUp);
                QVERIFY2(r.prompts.informs.isEmpty(), qPrintable(r.prompts.informs.join('\n')));
                return;
            }
            if (save == "prompt") {
                QTRY_COMPARE_WITH_TIMEOUT(r.prompts.informs.size(), 1, 5000);
                QVERIFY(r.form->Controls().statusText->text().contains(theirs ? "另存为" : "照常保存"));
                // Said once: the next save that meets the same failure says nothing.
                Rename(r, 3, "ours again");
                QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
                QTest::qWait(50);
            } else {
                QVERIFY(r.form->close());
            }
            ours = WindowBytes(r);
            QCOMPARE(r.prompts.informs.size(), 1);
            QVERIFY2(told(r.prompts.informs[0]), qPrintable(r.prompts.informs[0]));
            QVERIFY(r.prompts.informs[0].startsWith("自动保存|"));
            QCOMPARE(Bytes(dir.Path("m.zelv")), ours);  // the map is saved all the same
        }
    }

    void aFailingSaveIsReportedOnceAndTheCloseStillOffersAWayOut() {
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray before = Bytes(dir.Path("m.zelv"));
        FormRig r(dir, true, nullptr, 100ms);
        ::chmod(dir.Native("m.zelv").c_str(), 0444);
        Rename(r, 2, "x");
        QTRY_COMPARE_WITH_TIMEOUT(r.prompts.informs.size(), 1, 5000);
        QVERIFY(r.prompts.informs[0].contains(dir.Path("m.zelv")));
        QVERIFY(r.form->Controls().statusText->text().contains("Cannot create file"));
        QCOMPARE(Bytes(dir.Path("m.zelv")), before);
        r.prompts.choices = {-1};  // the close asks; the user stays
        QVERIFY(!r.form->close());
        QCOMPARE(r.prompts.choiceTexts.size(), 1);
        QVERIFY(r.prompts.choiceTexts[0].startsWith("保存失败|"));
        ::chmod(dir.Native("m.zelv").c_str(), 0644);
    }

    void aNewMapIsKeptAsARecoveryCopyUntilSavedOrDeclined_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("saved") << int(Answer::Yes);
        QTest::newRow("declined") << int(Answer::No);
    }
    void aNewMapIsKeptAsARecoveryCopyUntilSavedOrDeclined() {
        QFETCH(int, answer);
        WorkDir dir;
        FormRig r(dir, true, nullptr, 100ms);
        MakeNewMap(r, "abc");
        Rename(r, 1, "abc2");
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryCopies(dir).size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(RecoveryCopies(dir)[0]), WindowBytes(r), 5000);
        QVERIFY(!QFile::exists(dir.Path("abc.zelv")));  // no name was confirmed
        r.prompts.answers = {Answer(answer)};
        r.prompts.saveNames = {dir.Path("chosen.zelv")};
        QVERIFY(r.form->close());
        QVERIFY(RecoveryCopies(dir).isEmpty());
        if (Answer(answer) == Answer::Yes) QCOMPARE(Bytes(dir.Path("chosen.zelv")), WindowBytes(r));
    }

    // New while a new map is open: the one left stays a recovery copy with
    // its last edits, also those prompt saving had not reached; one made
    // under the same name again does not replace it unkept.
    void aNewMapLeftForAnotherKeepsItsLastEdits_data() {
        QTest::addColumn<QString>("second");
        QTest::newRow("another name") << "def";
        QTest::newRow("the same name") << "abc";
    }
    void aNewMapLeftForAnotherKeepsItsLastEdits() {
        QFETCH(QString, second);
        WorkDir dir;
        FormRig r(dir);  // prompt saving would come too late
        MakeNewMap(r, "abc");
        Rename(r, 1, "first map's edit");
        MakeNewMap(r, second);
        Rename(r, 1, "second map's edit");
        r.form->EndSession();
        QStringList kept = Files(dir.Path("state"), "*.zelv") + Files(dir.Path("data"), "*.zelv");
        for (const char* edit : {"first map's edit", "second map's edit"}) {
            bool found = false;
            for (const QString& file : kept) found |= Bytes(file).contains(edit);
            QVERIFY2(found, edit);
        }
    }

    void theEndOfASessionSavesAsClosingDoes() {
        WorkDir dir;
        PrepareMap(dir);
        {
            FormRig r(dir);  // prompt saving would come too late
            Rename(r, 2, "before the end");
            r.form->EndSession();
            QCOMPARE(Bytes(dir.Path("m.zelv")), WindowBytes(r));
            QVERIFY(r.prompts.choiceTexts.isEmpty() && r.prompts.informs.isEmpty());
            QVERIFY(r.form->close());  // asks nothing after the end
            QVERIFY(r.prompts.choiceTexts.isEmpty());
        }
        // The exit settings were written.
        QVERIFY(Bytes(dir.Path("zelvane.ini")).contains("m.zelv"));
        {
            FormRig r(dir);
            MakeNewMap(r, "fresh");
            r.form->EndSession();
            QCOMPARE(RecoveryCopies(dir).size(), 1);
            QCOMPARE(Bytes(RecoveryCopies(dir)[0]), WindowBytes(r));
            QVERIFY(!QFile::exists(dir.Path("fresh.zelv")));
        }
    }

    void theEndOfASessionKeepsAnotherProgramsVersion() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        Rename(r, 2, "ours");
        const QByteArray theirs = ReplaceOnDisk(dir, 4);
        r.form->EndSession();
        QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
        const QStringList beside = Files(dir.Path("."), "m (冲突 *).zelv");
        QCOMPARE(beside.size(), 1);
        QCOMPARE(Bytes(beside[0]), WindowBytes(r));
        // The next start opens the map the window held, and says why.
        QVERIFY(Bytes(dir.Path("zelvane.ini")).contains("(\xb3\xe5\xcd\xbb "));  // 冲突
        for (int start = 0; start < 2; ++start) {
            FormRig next(dir);
            QCOMPARE(WindowBytes(next), Bytes(beside[0]));
            QTest::qWait(50);
            if (start == 0) {  // once
                QCOMPARE(next.prompts.informs.size(), 1);
                QVERIFY(
                    next.prompts.informs[0].startsWith("自动保存|地图文件“" + dir.Path("m.zelv")));
                QVERIFY(next.prompts.informs[0].contains(beside[0]));
                QVERIFY(next.form->Controls().statusText->text().contains(beside[0]));
            } else {
                QVERIFY(next.prompts.informs.isEmpty());
            }
        }
    }

    void theSessionManagersRequestSavesAndTheProgramGoesOn() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        Rename(r, 2, "one");
        r.form->SaveForSessionManager();
        QCOMPARE(Bytes(dir.Path("m.zelv")), WindowBytes(r));
        Rename(r, 2, "two");  // still kept afterwards: the close saves it
        QVERIFY(r.form->close());
        QCOMPARE(Bytes(dir.Path("m.zelv")), WindowBytes(r));
    }

    void recoveryCopiesAreOfferedAtStart_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("recover") << 0;
        QTest::newRow("decline") << 1;
        QTest::newRow("later") << -1;
    }
    void recoveryCopiesAreOfferedAtStart() {
        QFETCH(int, choice);
        WorkDir dir;
        PrepareMap(dir);
        const auto copy = MakeMap(4, {{1, 2}, {1, 3}, {1, 4}});
        RecoveryStore(dir.Native("state/zelvane/recovery"))
            .Write(*copy, {"n.zelv", dir.Native("n.zelv"), true});
        FormRig r(dir, false);
        r.prompts.choices = {choice};
        r.Start();
        QCOMPARE(r.prompts.choiceTexts.size(), 1);
        const QStringList parts = r.prompts.choiceTexts[0].split(u'|');
        QCOMPARE(parts[0], "恢复未保存的地图");
        QVERIFY(parts[1].startsWith("恢复未保存的地图？\n\nn.zelv\n"));
        QVERIFY(parts[1].contains("4 个节点"));
        QCOMPARE(parts[2], "恢复(&R),放弃(&D)");
        if (choice == 0) {
            QCOMPARE(r.Nodes().Count, Word(4));
            QVERIFY(r.form->IsModified());  // closing asks for a name
            QCOMPARE(r.form->windowTitle(), "n.zelv - Zelvane0.91");
            QCOMPARE(RecoveryCopies(dir).size(), 1);  // until saved or declined
            r.prompts.answers = {Answer::No};
            QVERIFY(r.form->close());
            QVERIFY(RecoveryCopies(dir).isEmpty());
        } else {
            QCOMPARE(r.Nodes().Count, Word(3));  // the remembered map
            QCOMPARE(RecoveryCopies(dir).size(), choice == 1 ? 0 : 1);
        }
    }

    // "Ask again next start" on the copy of the remembered map: the map opens,
    // is edited and closed, and the copy is still there and offered again.
    void aCopyPutOffOutlivesItsMapAndIsOfferedAgain() {
        WorkDir dir;
        PrepareMap(dir);
        std::filesystem::last_write_time(
            dir.Native("m.zelv"),
            std::filesystem::last_write_time(dir.Native("m.zelv")) - std::chrono::minutes(1));
        auto copy = MakeMap(4, {{1, 2}, {1, 3}, {1, 4}});
        copy->Items[4].Name = "only in the copy";
        RecoveryStore(dir.Native("state/zelvane/recovery"))
            .Write(*copy, {"m.zelv", dir.Native("m.zelv"), false});
        const QByteArray copyBytes = Bytes(RecoveryCopies(dir).value(0));
        {
            FormRig r(dir, false, nullptr, 100ms);
            r.prompts.choices = {-1};
            r.Start();
            QCOMPARE(r.Nodes().Count, Word(3));  // the map file, not the copy
            Rename(r, 2, "edited meanwhile");
            QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
            Rename(r, 3, "edited before closing");
            QVERIFY(r.form->close());
            QCOMPARE(Bytes(dir.Path("m.zelv")), WindowBytes(r));
            QCOMPARE(RecoveryCopies(dir).size(), 1);
            QCOMPARE(Bytes(RecoveryCopies(dir)[0]), copyBytes);
        }
        FormRig next(dir, false);
        next.prompts.choices = {0};
        next.Start();
        QCOMPARE(next.prompts.choiceTexts.size(), 1);
        QCOMPARE(next.Nodes().Items[4].Name, std::string("only in the copy"));
    }

    // An edit already saved, then a sync client puts its version in place:
    // the end of the session (SIGTERM, SIGHUP) keeps the edit beside theirs.
    void theEndOfASessionKeepsASavedEditASyncClientReplaced() {
        WorkDir dir;
        PrepareMap(dir);
        {
            FormRig r(dir, true, nullptr, 100ms);
            Rename(r, 2, "saved edit");
            QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
            const QByteArray theirs = ReplaceOnDisk(dir, 4);
            r.form->EndSession();
            QCOMPARE(Bytes(dir.Path("m.zelv")), theirs);
            const QStringList beside = Files(dir.Path("."), "m (冲突 *).zelv");
            QCOMPARE(beside.size(), 1);
            QCOMPARE(Bytes(beside[0]), WindowBytes(r));
        }
        FormRig next(dir);
        QTest::qWait(50);
        QCOMPARE(next.prompts.informs.size(), 1);  // told at the next start
        QCOMPARE(next.Nodes().Items[2].Name, std::string("saved edit"));
    }

    void aRecoveredCopyOfAFileGoesToThatFile() {
        WorkDir dir;
        PrepareMap(dir);
        const QByteArray before = Bytes(dir.Path("m.zelv"));
        const auto copy = MakeMap(4, {{1, 2}, {1, 3}, {1, 4}});
        std::filesystem::last_write_time(
            dir.Native("m.zelv"),
            std::filesystem::last_write_time(dir.Native("m.zelv")) - std::chrono::minutes(1));
        RecoveryStore(dir.Native("state/zelvane/recovery"))
            .Write(*copy, {"m.zelv", dir.Native("m.zelv"), false});
        FormRig r(dir, false, nullptr, 100ms);
        r.prompts.choices = {0};
        r.Start();
        QVERIFY(r.prompts.choiceTexts[0].contains("比地图文件“" + dir.Path("m.zelv") + "”新"));
        QVERIFY(!r.form->IsModified());
        QCOMPARE(r.form->windowTitle(), "m - Zelvane0.91");
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), WindowBytes(r), 5000);
        QCOMPARE(r.Nodes().Count, Word(4));
        QTRY_VERIFY(RecoveryCopies(dir).isEmpty());
        QVERIFY(!Files(dir.Path("data/zelvane/backups"), "*.zelv").isEmpty());
        QCOMPARE(Bytes(Files(dir.Path("data/zelvane/backups"), "*.zelv")[0]), before);
    }
};

ZELVANE_QTEST(KeepingTest)
#include "KeepingTest.moc"
