// Another version of the open map arriving while the window is open: the
// status bar says what came in, conflicts are shown with both values and
// chosen, the whole merge is one undo step, and a dialog of the map open
// meanwhile writes its answer before the merge, never over it.
#include <QRadioButton>
#include <QTableWidget>
#include <atomic>
#include <fstream>

#include "dialogs/AttributeDialog.h"
#include "dialogs/ConflictDialog.h"
#include "merge/Merge.h"
#include "shell/AppSetup.h"
#include "store/MapSave.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Root 1 with sons 2 and 3 as m.zelv, remembered in the settings.
// Another machine's version arrives as sync engines write it: the map as it
// was with `node` renamed, in a new file renamed over the old one.
QByteArray OtherMachine(const WorkDir& dir, const std::string& from, Word node, const std::string& name) {
    auto map = MakeEmptyMap();
    ParseMap(from, "m", *map, nullptr);
    map->Items[node].Name = name;
    SaveMap(*map, dir.Native("m.zelv.part"));
    std::rename(dir.Native("m.zelv.part").c_str(), dir.Native("m.zelv").c_str());
    return Bytes(dir.Path("m.zelv"));
}

std::string Read(const WorkDir& dir) { return Bytes(dir.Path("m.zelv")).toStdString(); }

QString Status(FormRig& r) { return r.form->Controls().statusText->text(); }

std::unique_ptr<TNodes> Named(std::initializer_list<std::pair<Word, const char*>> names) {
    auto map = MakeMap(3, {{1, 2}, {1, 3}});
    for (auto [node, name] : names) map->Items[node].Name = name;
    return map;
}

}  // namespace

class MergeWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void aChangeOnDiskIsMergedShownAndOneUndoStep() {
        WorkDir dir;
        PrepareMap(dir);
        const std::string first = Read(dir);
        FormRig r(dir);
        Rename(r, 2, "ours");  // not saved: prompt saving waits an hour here
        OtherMachine(dir, first, 3, "theirs");
        QTRY_COMPARE_WITH_TIMEOUT(Status(r), QStringLiteral("合并了来自其他位置的 1 处更改。"), 5000);
        QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
        QCOMPARE(r.Nodes().Items[3].Name, std::string("theirs"));
        QCOMPARE(Bytes(dir.Path("m.zelv")), Bytes(SerializeMap(r.Nodes(), "x")));  // saved
        QVERIFY(r.prompts.errors.isEmpty());
        r.form->Controls().undoAction->trigger();
        QCOMPARE(r.Nodes().Items[3].Name, std::string("N3"));
        QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
    }

    void aConflictIsShownWithBothValuesAndChosen() {
        for (const bool theirs : {false, true}) {
            WorkDir dir;
            PrepareMap(dir);
            const std::string first = Read(dir);
            FormRig r(dir);
            int shown = 0;
            r.prompts.onDialog = [&](QDialog& d) {
                auto& dialog = dynamic_cast<ConflictDialog&>(d);
                ++shown;
                QCOMPARE(dialog.windowTitle(), QStringLiteral("合并冲突"));
                QCOMPARE(dialog.Rows(), 1);
                QCOMPARE(dialog.Table->item(0, 0)->text(), QStringLiteral("“ours”的名称"));
                auto* mine = qobject_cast<QRadioButton*>(dialog.Table->cellWidget(0, 1));
                auto* other = qobject_cast<QRadioButton*>(dialog.Table->cellWidget(0, 2));
                QCOMPARE(mine->text(), QStringLiteral("ours"));
                QCOMPARE(other->text(), QStringLiteral("theirs"));
                QVERIFY(mine->isChecked());  // this machine's by default
                if (theirs) {
                    other->click();
                    dialog.OkButton->click();
                } else {
                    dialog.reject();  // closed: the choices as shown
                }
            };
            Rename(r, 2, "ours");
            OtherMachine(dir, first, 2, "theirs");
            QTRY_VERIFY_WITH_TIMEOUT(Status(r).startsWith(QStringLiteral("合并了来自其他位置的")), 5000);
            QCOMPARE(shown, 1);
            QCOMPARE(r.Nodes().Items[2].Name, std::string(theirs ? "theirs" : "ours"));
            QCOMPARE(Bytes(dir.Path("m.zelv")), Bytes(SerializeMap(r.Nodes(), "x")));
            QVERIFY(Status(r).contains(QStringLiteral("1 处冲突")));
            // One step back: the window's map as it was before the merge.
            r.form->Controls().undoAction->trigger();
            QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
        }
    }

    // No one to ask at the end of a session: this machine's value wins, the
    // other one stays in the backups, and the next start says what came in.
    void theEndOfASessionMergesAndTheNextStartTells() {
        WorkDir dir;
        PrepareMap(dir);
        const std::string first = Read(dir);
        {
            FormRig r(dir);
            Rename(r, 2, "ours");
            auto theirs = MakeEmptyMap();
            ParseMap(first, "m", *theirs, nullptr);
            theirs->Items[2].Name = "theirs";
            theirs->Items[3].Name = "theirs too";
            SaveMap(*theirs, dir.Native("m.zelv"));
            r.form->EndSession();  // before the window looked at the file
        }
        auto onDisk = MakeEmptyMap();
        ParseMap(Read(dir), "m", *onDisk, nullptr);
        QCOMPARE(onDisk->Items[2].Name, std::string("ours"));
        QCOMPARE(onDisk->Items[3].Name, std::string("theirs too"));
        QVERIFY(QDir(dir.Path(".")).entryList({"m (冲突 *"}).isEmpty());
        FormRig next(dir);
        QTRY_VERIFY_WITH_TIMEOUT(!next.prompts.informs.isEmpty(), 5000);
        QVERIFY2(next.prompts.informs[0].contains(QStringLiteral("合并了来自其他位置的 1 处更改")),
                 qPrintable(next.prompts.informs[0]));
        QVERIFY(next.prompts.informs[0].contains(QStringLiteral("1 处冲突")));
    }

    void aDialogOpenWhenAChangeArrivesWritesBeforeTheMerge() {
        WorkDir dir;
        PrepareMap(dir);
        const std::string first = Read(dir);
        FormRig r(dir);
        r.Press(5, 14);  // the root
        bool merged = true;
        r.prompts.onDialog = [&](QDialog& d) {
            auto* attributes = dynamic_cast<AttributeDialog*>(&d);
            if (!attributes) return d.reject();  // no conflict is expected
            d.setModal(true);
            d.show();
            attributes->Controls().nameEdit->setText("typed");
            OtherMachine(dir, first, 3, "theirs");
            QTest::qWait(1500);  // the change is noticed while the dialog is open
            merged = r.Nodes().Items[3].Name == "theirs";
            attributes->Controls().okButton->click();
        };
        r.form->Controls().editAttributesAction->trigger();
        QVERIFY(!merged);  // not under the open dialog
        QTRY_COMPARE_WITH_TIMEOUT(r.Nodes().Items[3].Name, std::string("theirs"), 5000);
        QCOMPARE(r.Nodes().Items[1].Name, std::string("typed"));
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), Bytes(SerializeMap(r.Nodes(), "x")), 5000);
    }

    void aConflictFileBesideTheMapIsMergedAndMovedToTheBackups() {
        WorkDir dir;
        PrepareMap(dir);
        FormRig r(dir);
        SaveMap(*Named({{3, "from the laptop"}}), dir.Native("m.sync-conflict-20261216-090500-ABCDEFG.zelv"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(dir.Path("m.sync-conflict-20261216-090500-ABCDEFG.zelv")),
                                 5000);
        QVERIFY(Status(r).startsWith(QStringLiteral("合并了来自其他位置的")));
        QVERIFY(Status(r).contains(QStringLiteral("m.sync-conflict-20261216-090500-ABCDEFG.zelv")));
        // Without a common version known the merge is a union: both names
        // stay, as two nodes, and nothing is removed.
        bool found = false;
        for (int i = 1; i <= r.Nodes().Count; ++i) found |= r.Nodes().Items[i].Name == "from the laptop";
        QVERIFY(found);
    }

    // Another program puts its version in place in the moment our prompt save
    // writes: the save sets that version beside the map, and the window takes
    // it in as any conflict file, with no box while the merge is to come.
    // Only a version that cannot be merged is told in a box, and stays.
    void aVersionOurSaveSetBesideIsMergedNotLeftToTheUser() {
        using namespace std::chrono_literals;
        for (const bool isMap : {true, false}) {
            WorkDir dir;
            PrepareMap(dir);
            const std::string first = Read(dir);
            auto other = MakeEmptyMap();
            ParseMap(first, "m", *other, nullptr);
            other->Items[3].Name = "theirs";
            const std::string theirs = isMap ? SerializeMap(*other, "m") : "not a map";
            FormRig r(dir, true, nullptr, 100ms);
            std::atomic<bool> arrived{false};
            SetBeforeSwap([&](const std::string& target) {
                if (target != dir.Native("m.zelv") || arrived.exchange(true)) return;
                // As a sync engine writes; not through our own write, which waits for this hook.
                std::ofstream(dir.Native("m.zelv.part"), std::ios::binary) << theirs;
                std::rename(dir.Native("m.zelv.part").c_str(), target.c_str());
            });
            Rename(r, 2, "ours");
            QTRY_VERIFY_WITH_TIMEOUT(arrived, 5000);
            const QStringList beside = {"m (冲突 *"};
            if (isMap) {
                QTRY_VERIFY_WITH_TIMEOUT(Status(r).startsWith(QStringLiteral("合并了来自其他位置的 1 处更改")), 5000);
                SetBeforeSwap({});
                QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
                QCOMPARE(r.Nodes().Items[3].Name, std::string("theirs"));
                QTRY_COMPARE_WITH_TIMEOUT(Bytes(dir.Path("m.zelv")), Bytes(SerializeMap(r.Nodes(), "x")), 5000);
                QVERIFY2(r.prompts.informs.isEmpty(), qPrintable(r.prompts.informs.join('\n')));
                QVERIFY(QDir(dir.Path(".")).entryList(beside).isEmpty());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!r.prompts.informs.isEmpty(), 5000);
                SetBeforeSwap({});
                QVERIFY2(r.prompts.informs[0].contains(QStringLiteral("没有被覆盖掉")),
                         qPrintable(r.prompts.informs[0]));
                const QStringList left = QDir(dir.Path(".")).entryList(beside);
                QCOMPARE(left.size(), 1);
                QVERIFY(r.prompts.informs[0].contains(left[0]));
                QCOMPARE(Bytes(dir.Path(left[0])), QByteArray("not a map"));
                QCOMPARE(r.Nodes().Items[2].Name, std::string("ours"));
            }
        }
    }

    void theConflictDialogOffersAChoiceOnlyWhereOneCanBeMade() {
        auto base = Named({});
        auto ours = Named({{2, "ours"}});
        ours->Root = 2;
        auto theirs = Named({{2, "theirs"}});
        theirs->Root = 3;
        const MergeResult merged = Merge(*base, *ours, *theirs);
        ConflictDialog dialog(merged, QStringLiteral("m.zelv"), nullptr);
        QCOMPARE(dialog.Rows(), int(merged.conflicts.size()));
        QVERIFY(dialog.Rows() >= 2);
        QVERIFY(dialog.Hint->text().contains(QStringLiteral("m.zelv")));
        QVERIFY(dialog.TakeTheirs().empty());
        dialog.AllTheirsButton->click();
        std::set<std::string> keys;
        for (const Conflict& c : merged.conflicts)
            if (c.choosable) keys.insert(c.key);
        QCOMPARE(dialog.TakeTheirs(), keys);
        dialog.AllOursButton->click();
        QVERIFY(dialog.TakeTheirs().empty());
        dialog.Choose(0, true);
        QCOMPARE(dialog.TakeTheirs().size(), std::size_t(1));
    }
};

ZELVANE_QTEST(MergeWindowTest)
#include "MergeWindowTest.moc"
