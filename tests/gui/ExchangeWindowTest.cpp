// The Start menu's "导出…", "导入…" and "检查附件…" in the window: each format
// written through the export dialog, imports under the current node as one
// undo step or as a new map, failed imports that change nothing, and moved
// attachments found again.
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "dialogs/AttachmentsDialog.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ImportDialog.h"
#include "exchange/MapJson.h"
#include "platform/QtText.h"
#include "shell/AppSetup.h"
#include "tests/editing/StandInHost.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Root 1 "N1" with sons 2, 3 and 4.
void PrepareFourNodeMap(const WorkDir& dir) {
    // The root's sons take the numbers 2 to 4, so anything imported under the root starts at 5,
    // which importUnderTheCurrentNodeIsOneUndoStep checks for exactly.
    PrepareMap(dir, *MakeMap(4, {{1, 2}, {1, 3}, {1, 4}}));
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    // QVERIFY fails by returning from this helper only, so the calling test records the failure
    // but keeps running past the call.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope, before the test reads or imports
    // it.
    f.write(text);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing export shows up as a
    // failed content check rather than an error here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Plays the export dialog: the format by its name, the file, then OK.
void ExportAs(ScriptedPrompts& prompts, const QString& format, const QString& file) {
    // The script captures format and file by value because it runs later, once the triggered
    // action brings up its dialog, after ExportAs has returned.
    prompts.onDialog = [=](QDialog& d) {
        auto* dialog = dynamic_cast<ExportDialog*>(&d);
        QVERIFY(dialog);
        // findData returns -1 when no item carries this data, and setCurrentIndex(-1) leaves the
        // box with no current item.
        dialog->FormatBox->setCurrentIndex(dialog->FormatBox->findData(format));
        dialog->FileEdit->setText(file);
        dialog->OKButton->click();
    };
}

// Plays the import dialog: the source, the format ("" guesses), where to.
void ImportFrom(ScriptedPrompts& prompts, const QString& source, const QString& format,
                bool newMap) {
    prompts.onDialog = [=](QDialog& d) {
        auto* dialog = dynamic_cast<ImportDialog*>(&d);
        QVERIFY(dialog);
        dialog->SourceEdit->setText(source);
        dialog->FormatBox->setCurrentIndex(dialog->FormatBox->findData(format));
        (newMap ? dialog->NewMapChoice : dialog->UnderChoice)->setChecked(true);
        dialog->OKButton->click();
    };
}

// One head title and two top outlines, the first with one son carrying a url: under a node this
// makes three new nodes, as a new map a root named by the title over them.
const QByteArray kOutline =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<opml version=\"2.0\"><head><title>读书</title></head><body>\n"
    "<outline text=\"小说\"><outline text=\"红楼梦\" url=\"https://example.org/hlm\"/></outline>\n"
    "<outline text=\"诗集\"/>\n"
    "</body></opml>\n";

}  // namespace

class ExchangeWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first slot, so every test below works with the application as the
    // program itself sets it up.
    void initTestCase() { SetUpApplication(*qApp); }

    void menuOffersTheThreeItems() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        QStringList captions;
        // Every action of the Start menu is collected by its caption; the three items are then
        // looked up in any order.
        for (QAction* item : r.form->Controls().startMenu->actions()) captions << item->text();
        for (const char* caption : {"导入…", "导出…", "检查附件…"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
        QVERIFY(r.form->Controls().exportAction->isEnabled());
    }

    void withoutAMapOnlyANewMapCanBeMade() {
        StandInHost host(MakeMap(0));
        // With a map of zero nodes there is nothing to export; the picture source returns a null
        // image and only the single message is checked.
        ExportOpenMap(host, [] { return QImage(); });
        // Prompts are recorded as title and text joined by a bar; here exactly one message and
        // nothing else.
        QCOMPARE(host.prompts.informs, QStringList{QStringLiteral("导出|没有打开的地图。")});
        // Starting true means the final check also fails when no import dialog was shown at all.
        bool offered = true;
        // The script only inspects the dialog and never clicks OK; with no open map the placement
        // under a node must be disabled and the new-map choice already checked.
        host.prompts.onDialog = [&](QDialog& d) {
            auto* dialog = dynamic_cast<ImportDialog*>(&d);
            QVERIFY(dialog);
            offered = dialog->UnderChoice->isEnabled();
            QVERIFY(dialog->NewMapChoice->isChecked());
        };
        QVERIFY(ImportIntoMap(host, nullptr).isEmpty());  // the dialog was cancelled
        QVERIFY(!offered);
    }

    void eachFormatIsWritten_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("start");  // what the file holds near its start
        // Each row gives a format name and bytes expected within the file's first 400 bytes; the
        // png row looks for the PNG signature.
        QTest::newRow("json") << "json" << QByteArray("\"nodes\"");
        QTest::newRow("opml") << "opml" << QByteArray("<opml");
        QTest::newRow("mm") << "mm" << QByteArray("<map");
        QTest::newRow("md") << "md" << QByteArray("- ");
        QTest::newRow("dot") << "dot" << QByteArray("digraph");
        QTest::newRow("svg") << "svg" << QByteArray("<svg");
        QTest::newRow("png") << "png" << QByteArray("\x89PNG");
    }
    void eachFormatIsWritten() {
        QFETCH(QString, format);
        QFETCH(QByteArray, start);
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        // The expected name carries the format as extension while the dialog gets it without one,
        // so the check also covers the added extension.
        const QString file = dir.Path(QStringLiteral("out/地图.") + format);
        // The folder must exist first; exportAsksBeforeReplacingAndReportsWriteErrors shows that
        // writing into a missing folder fails.
        QDir().mkpath(dir.Path(QStringLiteral("out")));
        ExportAs(r.prompts, format,
                 dir.Path(QStringLiteral("out/地图")));  // the extension is added
        r.form->Controls().exportAction->trigger();
        QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
        const QByteArray bytes = ReadAll(file);
        // Only the first 400 bytes are searched; on failure the first 200 are printed, which for
        // binary output stops at the first zero byte.
        QVERIFY2(bytes.left(400).contains(start), bytes.left(200).constData());
        // The status bar names the full path of the written file.
        QVERIFY(r.form->Controls().statusText->text().contains(file));
        if (format == QStringLiteral("json")) {  // lossless: read back, the same map
            auto back = MakeEmptyMap();
            // The JSON is parsed into a fresh empty map and compared with the window's map as a
            // whole, so every field the map comparison covers must survive the round trip.
            MapFromJson(bytes.toStdString(), "out", *back, nullptr);
            QCOMPARE(*back, r.Nodes());
        }
        if (format == QStringLiteral("png")) {  // the whole grid as the window draws it
            QImage picture;
            QVERIFY(picture.loadFromData(bytes, "PNG"));
            // The picture has the grid widget's current size, in width and height alike.
            QCOMPARE(picture.size(), r.form->Controls().grid->size());
        }
    }

    void exportAsksBeforeReplacingAndReportsWriteErrors() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        const QString file = dir.Path(QStringLiteral("old.md"));
        // A file with other content already sits at the target path.
        WriteText(file, "keep me");
        ExportAs(r.prompts, QStringLiteral("md"), file);
        // choices feeds answers to the questions in order; -1 answers the replace question as Esc,
        // which must leave the file untouched.
        r.prompts.choices = {-1};  // the replace question: Esc
        r.form->Controls().exportAction->trigger();
        QCOMPARE(ReadAll(file), QByteArray("keep me"));
        // value(0) gives an empty string when no question was asked, so the check fails instead of
        // reading past the list.
        QVERIFY(r.prompts.choiceTexts.value(0).contains(QStringLiteral("已经存在")));
        r.prompts.choices = {0};  // "替换"
        // ExportAs's script is still in place, so this trigger plays the same dialog and only the
        // answer to the question differs.
        r.form->Controls().exportAction->trigger();
        // Markdown output begins with a list item, so finding it shows the file was replaced.
        QVERIFY(ReadAll(file).startsWith("- "));

        // None of these folders exist, so the write fails; it must end in one error naming the
        // path and leave no file behind.
        const QString nowhere = dir.Path(QStringLiteral("no/such/folder/x.opml"));
        ExportAs(r.prompts, QStringLiteral("opml"), nowhere);
        r.form->Controls().exportAction->trigger();
        QCOMPARE(r.prompts.errors.size(), 1);
        QVERIFY(r.prompts.errors[0].contains(nowhere));
        QVERIFY(!QFile::exists(nowhere));
    }

    void importUnderTheCurrentNodeIsOneUndoStep() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        WriteText(dir.Path(QStringLiteral("书.opml")), kOutline);
        // Kept to compare with the map after undo.
        const TNodes before = r.Nodes();
        ImportFrom(r.prompts, dir.Path(QStringLiteral("书.opml")), QString(), false);
        r.form->Controls().importAction->trigger();
        QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
        // Two top entries and one below: three new nodes, the tops sons of the root.
        QCOMPARE(int(r.Nodes().Count), 7);
        // The existing sons stay first and the two top entries follow as 5 and 6 in file order;
        // the entry below becomes 7, under 5.
        QCOMPARE(Entries(r.Nodes().Items[1].Sons), (std::vector<Word>{2, 3, 4, 5, 6}));
        // Node 5 is the file's first top outline.
        QCOMPARE(GbToQString(r.Nodes().Items[5].Name), QStringLiteral("小说"));
        QCOMPARE(r.prompts.informs.size(), 1);
        // The report begins with the count of new nodes, three here.
        QVERIFY(r.prompts.informs[0].startsWith(QStringLiteral("导入|导入了3个节点")));
        QCOMPARE(r.Grid().CellNode[6][17], 5);  // shown at once
        // Snapshot of the imported map, so redo can be checked to bring back the same node numbers
        // and contents.
        const TNodes imported = r.Nodes();

        r.form->Controls().undoAction->trigger();
        // One undo brings back the map as it was, so the whole import is a single step.
        QCOMPARE(r.Nodes(), before);
        // The status bar names the undone step.
        QCOMPARE(r.form->Controls().statusText->text(), QStringLiteral("已撤销：导入"));
        r.form->Controls().redoAction->trigger();
        QCOMPARE(r.Nodes(), imported);
    }

    // The report box says what the map could not hold and what was cut.
    void importReportSaysWhatWasNotCarried() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        // 70000 bytes, far longer than any other text here, so the report must mention a text over
        // the limit and its cut.
        const QByteArray longName(70000, 'x');
        // A bookmark file: one link with an icon and tags, a separator, and one link named by
        // longName; that is two nodes, one icon, one tag and one separator.
        WriteText(dir.Path(QStringLiteral("书签.html")),
                  "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                  "<DT><A HREF=\"https://a.example/\" ICON=\"data:image/png;base64,AA\" "
                  "TAGS=\"读书\">有图标</A>\n<HR>\n"
                  "<DT><A HREF=\"https://b.example/\">" + longName + "</A>\n</DL><p>\n");
        ImportFrom(r.prompts, dir.Path(QStringLiteral("书签.html")), QString(), false);
        r.form->Controls().importAction->trigger();
        QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
        const QString report = r.prompts.informs.value(0);
        // Each phrase is looked for on its own; their order in the report is not checked.
        for (const char* said : {"导入了2个节点", "图标（1项）", "标签（1项）", "分隔线（1项）",
                                 "有1段文字超过", "已截断"})
            QVERIFY2(report.contains(QString::fromUtf8(said)), qPrintable(report));
    }

    void failedImportChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("format");
        // Four ways to fail: an outline cut off mid-tag, JSON whose nodes entry is a number, a
        // kind that cannot be guessed, and a named format with no file.
        QTest::newRow("broken outline") << "bad.opml" << QByteArray("<opml><body><outline") << "";
        QTest::newRow("no map json") << "bad.json" << QByteArray("{\"nodes\": 3}") << "";
        QTest::newRow("unknown kind") << "notes.txt" << QByteArray("just words") << "";
        QTest::newRow("missing file") << "gone.opml" << QByteArray() << "opml";
    }
    void failedImportChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, format);
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        // An empty text writes no file, which gives the last row its missing file.
        if (!text.isEmpty()) WriteText(dir.Path(name), text);
        const TNodes before = r.Nodes();
        // Both placements run on the same window and prompts, so errors collect over the two runs
        // while every other check must hold after each.
        for (bool newMap : {false, true}) {
            ImportFrom(r.prompts, dir.Path(name), format, newMap);
            r.form->Controls().importAction->trigger();
            QCOMPARE(r.Nodes(), before);
            // Nothing reaches the undo history, so a failed import leaves no step to undo.
            QVERIFY(!r.form->State().undo.CanUndo());
            QVERIFY(r.prompts.informs.isEmpty());
            QVERIFY(r.prompts.saveProposals.isEmpty());  // no file asked for
        }
        // Two errors, one per attempt; the first must name the source file.
        QCOMPARE(r.prompts.errors.size(), 2);
        QVERIFY2(r.prompts.errors[0].contains(name), qPrintable(r.prompts.errors[0]));
    }

    // A new map over a file the user agreed to replace goes through the
    // checked save: that file's version joins the backups first, and one
    // another program changed while the question was open is not overwritten.
    void importAsNewMapReplacesOnlyTheFileTheUserWasAskedAbout_data() {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("unchanged: replaced, backed up") << false;
        QTest::newRow("changed while asked: left alone") << true;
    }
    void importAsNewMapReplacesOnlyTheFileTheUserWasAskedAbout() {
        QFETCH(bool, changedMeanwhile);
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        WriteText(dir.Path(QStringLiteral("书.opml")), kOutline);
        const QString target = dir.Path(QStringLiteral("旧书.zelv"));
        // An existing two-node map at the path the new map will be saved to; before keeps its
        // bytes to find among the backups afterwards.
        SaveMap(*MakeMap(2, {{1, 2}}), target.toStdString());
        const QByteArray before = ReadAll(target);
        // A five-node map's bytes, written over the target only in the changed row.
        const QByteArray theirs = Bytes(SerializeMap(*MakeMap(5), "x"));
        // The hook runs while the replace question is open, playing another program that writes
        // the file.
        if (changedMeanwhile) r.prompts.whileChoosing = [&] { WriteText(target, theirs); };
        ImportFrom(r.prompts, dir.Path(QStringLiteral("书.opml")), QStringLiteral("opml"), true);
        // The save name answers the file chooser, and choice 0 the replace question that follows
        // because the target exists.
        r.prompts.saveNames = {target};
        r.prompts.choices = {0};  // "替换"
        r.form->Controls().importAction->trigger();
        // Exactly one question, the replace one, in both rows.
        QCOMPARE(r.prompts.choiceTexts.size(), 1);
        if (changedMeanwhile) {
            QCOMPARE(ReadAll(target), theirs);
            QCOMPARE(r.prompts.errors.size(), 1);
            QVERIFY2(r.prompts.errors[0].contains(QFileInfo(target).fileName()), qPrintable(r.prompts.errors[0]));
            // The window still has its old file m.zelv open.
            QCOMPARE(QFileInfo(GbToQString(r.form->Config().FileName)).fileName(), "m.zelv");  // it stays open
        } else {
            QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
            // The window now has the target as its file and shows the imported outline, its root
            // named by the OPML title.
            QCOMPARE(GbToQString(r.form->Config().FileName), target);
            QCOMPARE(GbToQString(r.Nodes().Items[r.Nodes().Root].Name), QStringLiteral("读书"));
            bool backedUp = false;
            // Backups may sit in subfolders, so the whole backup tree is searched for a file equal
            // to the target's old bytes.
            for (QDirIterator it(dir.Path("data/zelvane/backups"), {"*.zelv"}, QDir::Files,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                backedUp |= ReadAll(it.next()) == before;
            QVERIFY(backedUp);
        }
    }

    void importAsNewMapWritesAndOpensIt() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        WriteText(dir.Path(QStringLiteral("书.opml")), kOutline);
        ImportFrom(r.prompts, dir.Path(QStringLiteral("书.opml")), QStringLiteral("opml"), true);
        // The name answers the file chooser and has no extension.
        r.prompts.saveNames = {dir.Path(QStringLiteral("新书"))};  // ".zelv" is added
        r.form->Controls().importAction->trigger();
        QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
        // The suggested name is the source's base name with the map extension: 书.opml gives
        // 书.zelv.
        QCOMPARE(r.prompts.saveProposals, QStringList{QStringLiteral("书.zelv")});
        const QString made = dir.Path(QStringLiteral("新书.zelv"));
        QVERIFY(QFile::exists(made));
        QCOMPARE(GbToQString(r.form->Config().FileName), made);
        // A root named by the title over the two tops, and the one below.
        QCOMPARE(int(r.Nodes().Count), 4);
        QCOMPARE(GbToQString(r.Nodes().Items[r.Nodes().Root].Name), QStringLiteral("读书"));
        // The report names the new file.
        QVERIFY(r.prompts.informs.value(0).contains(made));
        QVERIFY(QFile::exists(dir.Path(QStringLiteral("m.zelv"))));  // the old map kept

        // The open map's own file is never the target.
        ImportFrom(r.prompts, dir.Path(QStringLiteral("书.opml")), QString(), true);
        // This time the format is left to guessing, and the save name is the file the window now
        // has open.
        r.prompts.saveNames = {made};
        r.form->Controls().importAction->trigger();
        // The errors list was empty after the first import, so this one error is the refusal of
        // the open map's own file, and the map keeps its four nodes.
        QCOMPARE(r.prompts.errors.size(), 1);
        QCOMPARE(int(r.Nodes().Count), 4);
    }

    void folderImportFromTheFolderButton() {
        WorkDir dir;
        PrepareFourNodeMap(dir);
        FormRig r(dir);
        const QString folder = dir.Path(QStringLiteral("文档"));
        QDir().mkpath(folder + QStringLiteral("/子文件夹"));
        // Each name gets a two-digit number padded with 0, so 3 gives 笔记03.txt and the names sort
        // in number order.
        for (int i = 1; i <= 16; ++i)
            WriteText(folder + QStringLiteral("/笔记%1.txt").arg(i, 2, 10, QChar(u'0')), "x");
        // Answers the folder chooser the folder button opens.
        r.prompts.folderNames = {folder};
        r.prompts.onDialog = [](QDialog& d) {
            auto* dialog = dynamic_cast<ImportDialog*>(&d);
            QVERIFY(dialog);
            dialog->FolderButton->click();
            // The folder button alone switches the format to folder.
            QCOMPARE(dialog->Format(), QStringLiteral("folder"));
            dialog->OKButton->click();
        };
        r.form->Controls().importAction->trigger();
        QVERIFY2(r.prompts.errors.isEmpty(), qPrintable(r.prompts.errors.join(u'\n')));
        // The folder under the root; its 17 entries as 14 sons and "更多…" with the rest.
        const TNodes& map = r.Nodes();
        // The folder node is appended after the root's earlier sons, so it is the last.
        const Word top = Entries(map.Items[1].Sons).back();
        QCOMPARE(GbToQString(map.Items[top].Name), QStringLiteral("文档"));
        const std::vector<Word> sons = Entries(map.Items[top].Sons);
        // 14 entries as sons plus the 更多… node make 15.
        QCOMPARE(sons.size(), std::size_t(15));
        QCOMPARE(GbToQString(map.Items[sons.back()].Name), QStringLiteral("更多…"));
        // 17 entries less the 14 shown leave 3, the value compared here.
        QCOMPARE(map.Items[sons.back()].Sons[0], Word(3));
    }

    void movedAttachmentsAreFoundAndRelinked() {
        WorkDir dir;
        auto map = MakeMap(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
        const auto attach = [&](int node, const QString& path) {
            map->Items[node].Attach = QStringToGb(path);
        };
        // Three attachments under old, which is never created: one moved to new/a, one gone, one
        // whose name exists twice under new.
        attach(2, dir.Path(QStringLiteral("old/报告.txt")));
        attach(3, dir.Path(QStringLiteral("old/gone.txt")));
        attach(4, dir.Path(QStringLiteral("old/twice.txt")));
        attach(5, QStringLiteral("https://example.org"));  // never a file
        SaveMap(*map, dir.Native("m.zelv"));
        // The settings name m.zelv as the file to open, so the window starts with this map.
        dir.WriteIni("[常规]\n打开文件=m.zelv\n");
        QDir().mkpath(dir.Path(QStringLiteral("new/a")));
        QDir().mkpath(dir.Path(QStringLiteral("new/b")));
        WriteText(dir.Path(QStringLiteral("new/a/报告.txt")), "r");
        WriteText(dir.Path(QStringLiteral("new/a/twice.txt")), "1");
        WriteText(dir.Path(QStringLiteral("new/b/twice.txt")), "2");
        FormRig r(dir);
        const TNodes before = r.Nodes();
        // Answers the folder question the relink button asks; the files sit in subfolders of new,
        // so the search must reach into them.
        r.prompts.folderNames = {dir.Path(QStringLiteral("new"))};
        // Start values no count can take, so a dialog that never ran shows up in the checks.
        int listed = 0, left = -1;
        r.prompts.onDialog = [&](QDialog& d) {
            auto* dialog = dynamic_cast<AttachmentsDialog*>(&d);
            QVERIFY(dialog);
            listed = dialog->MissingList->topLevelItemCount();
            dialog->RelinkButton->click();
            left = dialog->MissingList->topLevelItemCount();
        };
        r.form->Controls().checkAttachmentsAction->trigger();
        // Three missing: the URL node is not counted.
        QCOMPARE(listed, 3);
        // Only the moved file has a single candidate; the other two stay listed.
        QCOMPARE(left, 2);
        QCOMPARE(GbToQString(r.Nodes().Items[2].Attach),
                 dir.Path(QStringLiteral("new/a/报告.txt")));
        QCOMPARE(r.Nodes().Items[4].Attach, before.Items[4].Attach);  // two candidates: none
        const QString report = r.prompts.informs.value(0);
        QVERIFY2(report.contains(QStringLiteral("重新链接了1个")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("多个同名")) &&
                report.contains(QStringLiteral("没有找到")));
        // Undo restores the map as it was before the relink.
        r.form->Controls().undoAction->trigger();
        QCOMPARE(r.Nodes(), before);
    }

    // Relative paths are made from the map's folder, not the working one.
    void attachmentsStoredRelativeOrAbsolute() {
        WorkDir dir;
        auto map = MakeMap(2, {{1, 2}});
        // An absolute path to a file in a subfolder of the map's folder.
        map->Items[2].Attach = QStringToGb(dir.Path(QStringLiteral("maps/docs/a.txt")));
        QDir().mkpath(dir.Path(QStringLiteral("maps/docs")));
        SaveMap(*map, dir.Native("maps/m.zelv"));
        dir.WriteIni("[常规]\n打开文件=maps/m.zelv\n");
        WriteText(dir.Path(QStringLiteral("maps/docs/a.txt")), "a");
        FormRig r(dir);
        const TNodes before = r.Nodes();
        QString relative;
        r.prompts.onDialog = [&](QDialog& d) {
            auto* dialog = dynamic_cast<AttachmentsDialog*>(&d);
            QVERIFY(dialog);
            QCOMPARE(dialog->MissingList->topLevelItemCount(), 0);
            dialog->RelativeButton->click();
            // Read while the dialog is still open: the change reaches the map at once, not when
            // the dialog closes.
            relative = GbToQString(r.Nodes().Items[2].Attach);
            QCOMPARE(dialog->MissingList->topLevelItemCount(), 0);  // still found
            dialog->AbsoluteButton->click();
        };
        r.form->Controls().checkAttachmentsAction->trigger();
        // Made relative to maps, the folder of m.zelv, not the working folder, so the path starts
        // at docs.
        QCOMPARE(relative, QStringLiteral("./docs/a.txt"));
        // The absolute button brings back the original path, so the whole map equals its start.
        QCOMPARE(r.Nodes(), before);
        r.form->Controls().undoAction->trigger();  // the absolute step
        QCOMPARE(GbToQString(r.Nodes().Items[2].Attach), relative);
        r.form->Controls().undoAction->trigger();  // the relative step
        QCOMPARE(r.Nodes(), before);
    }
    // A map moved together with its files: relative attachments are looked
    // up beside the map, whatever folder the program was started from.
    void relativeAttachmentsOpenBesideTheMap() {
        WorkDir dir;
        auto map = MakeMap(3, {{1, 2}, {1, 3}});
        // Paths relative to maps, the map's folder, not to the folder the test runs in.
        map->Items[2].Attach = QStringToGb(QStringLiteral("./文档/a.txt"));
        map->Items[3].Attach = QStringToGb(QStringLiteral("./gone.txt"));
        QDir().mkpath(dir.Path(QStringLiteral("maps/文档")));
        SaveMap(*map, dir.Native("maps/m.zelv"));
        dir.WriteIni("[常规]\n打开文件=maps/m.zelv\n");
        WriteText(dir.Path(QStringLiteral("maps/文档/a.txt")), "a");
        FormRig r(dir);
        // Node 2 sits at this cell, so the press below hits its attachment.
        QCOMPARE(r.Grid().CellNode[6][14], 2);
        // A press at x ColumnWidth() - 1, the right edge of the cell, opens the attachment; the
        // launcher records the URL it was given.
        r.Press(6, 14, r.form->Controls().grid->ColumnWidth() - 1);
        QCOMPARE(r.launcher.urls,
                 QList<QUrl>{QUrl::fromLocalFile(dir.Path(QStringLiteral("maps/文档/a.txt")))});
        QStringList missing;
        r.prompts.onDialog = [&](QDialog& d) {
            auto* dialog = dynamic_cast<AttachmentsDialog*>(&d);
            QVERIFY(dialog);
            // Column 1 holds the attachment as stored, so the missing one is listed in its
            // relative form.
            for (int i = 0; i < dialog->MissingList->topLevelItemCount(); ++i)
                missing << dialog->MissingList->topLevelItem(i)->text(1);
        };
        r.form->Controls().checkAttachmentsAction->trigger();
        QCOMPARE(missing, QStringList{QStringLiteral("./gone.txt")});
        // The failure names the file where the map would keep it.
        r.Press(6, 15, r.form->Controls().grid->ColumnWidth() - 1);
        QCOMPARE(r.prompts.launchFailures.size(), 1);
        // The path is resolved against maps, the map's folder.
        QVERIFY2(r.prompts.launchFailures[0].target.endsWith(QStringLiteral("maps/gone.txt")),
                 qPrintable(r.prompts.launchFailures[0].target));
    }
};

ZELVANE_QTEST(ExchangeWindowTest)
#include "ExchangeWindowTest.moc"
