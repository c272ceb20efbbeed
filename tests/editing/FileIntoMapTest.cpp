// Files dropped on the grid, pasted from the clipboard or added, and Browse.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include "dialogs/PasteDialog.h"
#include "platform/QtText.h"
#include "shell/AppSetup.h"
#include "tests/editing/EditFixture.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// The caller owns the returned object. There is one local-file URL per path, in the given order,
// which is the form a file manager's drag or copy puts on the clipboard.
QMimeData* FilesData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// Enter, move and drop at the cell, as a file manager's drag does.
Qt::DropAction Drop(EditRig& r, int col, int row, const QStringList& paths) {
    // Synthetic drag events do not take the data, so the unique_ptr keeps it alive across both
    // events and frees it once the drop is handled.
    std::unique_ptr<QMimeData> data(FilesData(paths));
    QWidget* grid = r.Form().Controls().grid;
    const QPointF pos = r.Rig().CellPoint(col, row, 20);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos.toPoint(), offered, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(grid, &enter);
    // A refused enter means the grid would never get a drop, so none is sent and the helper
    // reports IgnoreAction.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(pos, offered, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(grid, &drop);
    // The paste dialog runs from the queue during processEvents. The step queued with Then
    // therefore answers it before Drop returns.
    QApplication::processEvents();  // the dialog opens after the drop is finished
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Fails the run through As if the dialog is not a PasteDialog. It checks the radio button with the
// given object name and calls OkClicked directly, as pressing OK would.
void Choose(QDialog& d, const char* choice) {
    auto& p = As<PasteDialog>(d);
    d.findChild<QRadioButton*>(choice)->setChecked(true);
    p.OkClicked();
}

// Creates the missing parent folders, then an empty file. An existing file is emptied, and the
// file closes when f goes out of scope.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

}  // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies rows that the slot of the
// same name reads with QFETCH.
class FileIntoMapTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Cell (6, 14) shows node 2. Only the first of the three files becomes the new node 3, and its
    // name loses only the last extension: "plan.final.txt" gives "plan.final".
    void dropOfThreeFilesOnANodePlacesTheFirst() {
        EditRig r(MakeMap(2, {{1, 2}}));
        const QStringList files{r.dir.Path("plan.final.txt"), r.dir.Path("b.txt"),
                                r.dir.Path("c.txt")};
        for (const QString& f : files) Touch(f);
        r.Then([](QDialog& d) {
            QVERIFY(As<PasteDialog>(d).Controls().sonChoice->isChecked());
            Choose(d, "sonChoice");
        });
        // Move is offered too, but the drop must copy, so the source file still exists.
        QCOMPARE(Drop(r, 6, 14, files), Qt::CopyAction);  // never a move
        QCOMPARE(r.shown, QStringList{"zelvane::PasteDialog"});
        // The drop selects the node under the cell it lands on.
        QCOMPARE(r.Grid().SelNode, 2);
        QCOMPARE(r.Nodes().Count, Word(3));
        const TNode& fresh = r.Nodes().Items[3];
        QCOMPARE(fresh.Name, std::string("plan.final"));
        QCOMPARE(fresh.Attach, r.dir.Native("plan.final.txt"));
        QCOMPARE(fresh.Time, 0.0);
        QCOMPARE(fresh.NameColor, 0);
        QVERIFY(!fresh.IsUrl && fresh.Param.empty() && fresh.Note.empty());
        QCOMPARE(Entries(r.Nodes().Items[2].Sons), std::vector<Word>{3});
        QVERIFY(QFile::exists(files[0]));
    }

    void dropOnAnEmptyCellPlacesNothing() {
        EditRig r(MakeMap(2, {{1, 2}}));
        Touch(r.dir.Path("a.txt"));
        // SelNode starts at 1, so the check below shows that a drop on an empty cell clears the
        // selection to 0.
        r.Grid().SelNode = 1;
        Drop(r, 0, 0, {r.dir.Path("a.txt")});
        QVERIFY(r.shown.isEmpty());
        QCOMPARE(r.Grid().SelNode, 0);
        QCOMPARE(r.Nodes().Count, Word(2));
    }

    // Text without URLs must be refused at the enter stage.
    void dropOfNoFileIsNotAccepted() {
        EditRig r(MakeMap(1));
        auto data = std::make_unique<QMimeData>();
        data->setText("just text");
        QDragEnterEvent enter(r.Rig().CellPoint(5, 14, 20), Qt::CopyAction, data.get(),
                              Qt::LeftButton, {});
        QApplication::sendEvent(r.Form().Controls().grid, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // An empty expected value means the full path. With the option on, the path starts from the
    // program folder set by EditRig: program/docs/x.y.txt gives "./docs/x.y.txt".
    void pasteFileWithRelativePathOnAndOff_data() {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");  // relative to the working folder, or full
        QTest::newRow("off, son") << false << "sonChoice"
                                  << "";
        QTest::newRow("on, son") << true << "sonChoice"
                                 << "./docs/x.y.txt";
        QTest::newRow("on, father") << true << "fatherChoice"
                                    << "./docs/x.y.txt";
        QTest::newRow("on, attach") << true << "attachChoice"
                                    << "./docs/x.y.txt";
    }
    void pasteFileWithRelativePathOnAndOff() {
        QFETCH(bool, relative);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Form().Config().RelativePath = relative;
        const QString file = r.dir.Path("program/docs/x.y.txt");
        Touch(file);
        // Two files are on the clipboard, but the node count below shows that only the first one
        // is used.
        QApplication::clipboard()->setMimeData(FilesData({file, r.dir.Path("second.txt")}));
        r.Select(6, 14);
        // Capturing by reference is sound only because the step runs inside PasteFile, before this
        // function returns.
        r.Then([&](QDialog& d) { Choose(d, choice.toLatin1().constData()); });
        r.commands->PasteFile();
        const std::string path = expected.isEmpty() ? file.toStdString() : expected.toStdString();
        const TNodes& n = r.Nodes();
        // The attach choice stores the path on the selected node 2 and adds no node.
        if (choice == "attachChoice") {
            QCOMPARE(n.Count, Word(2));
            QCOMPARE(n.Items[2].Attach, path);
            return;
        }
        QCOMPARE(n.Count, Word(3));
        QCOMPARE(n.Items[3].Attach, path);
        QCOMPARE(n.Items[3].Name, std::string("x.y"));
        if (choice == "fatherChoice") {
            // The new node 3 joins node 2's fathers after the existing node 1.
            QCOMPARE(Entries(n.Items[2].Fathers), (std::vector<Word>{1, 3}));
        } else {
            QCOMPARE(Entries(n.Items[2].Sons), std::vector<Word>{3});
        }
    }

    // With a map file, relative paths start from the map's folder, so the
    // map and its files can move together.
    void relativePathsStartFromTheMapsFolder() {
        // The map file lies in maps/, so paths start there even for files under the program
        // folder. maps/docs/计划.txt gives "./docs/计划.txt", other.txt gives "../other.txt", and
        // program/p.txt gives "../program/p.txt".
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Form().Config().RelativePath = true;
        r.Form().Config().FileName = QStringToGb(r.dir.Path("maps/m.zelv"));
        const QString beside = r.dir.Path("maps/docs/计划.txt");
        const QString parent = r.dir.Path("other.txt");
        const QString program = r.dir.Path("program/p.txt");
        for (const QString& file : {beside, parent, program}) Touch(file);
        // Each AddFile takes the next name as the file dialog's answer.
        r.Prompts().openNames = {beside, parent, program};
        for (int i = 0; i < 3; ++i) {
            r.Select(6, 14);
            r.Then([](QDialog& d) { Choose(d, "sonChoice"); });
            r.commands->AddFile();
            const QString expected[] = {QStringLiteral("./docs/计划.txt"), "../other.txt",
                                        "../program/p.txt"};
            // Node indexes start at 1, so Items[Count] is the node added last.
            QCOMPARE(GbToQString(r.Nodes().Items[r.Nodes().Count].Attach), expected[i]);
        }
    }

    // With no files on the clipboard, no dialog opens. A status message appears instead and the
    // map is unchanged.
    void pasteFileWithoutFilesOnTheClipboard() {
        EditRig r(MakeMap(2, {{1, 2}}));
        QApplication::clipboard()->setText("no files");
        r.Select(6, 14);
        r.commands->PasteFile();
        QVERIFY(r.shown.isEmpty());
        QVERIFY(!r.Form().Controls().statusText->text().isEmpty());
        QCOMPARE(r.Nodes().Count, Word(2));
    }

    void addFileWithRelativePathOnAndOff_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void addFileWithRelativePathOnAndOff() {
        QFETCH(bool, relative);
        EditRig r(MakeMap(2, {{1, 2}}));
        r.Form().Config().RelativePath = relative;
        // The file sits one level above the program folder, so the relative form is
        // "../outside.txt".
        const QString file = r.dir.Path("outside.txt");  // beside the program's folder
        Touch(file);
        r.Prompts().openNames.push_back(file);
        r.Select(6, 14);
        r.Then([](QDialog& d) { Choose(d, "attachChoice"); });
        r.commands->AddFile();
        QCOMPARE(r.Nodes().Items[2].Attach,
                 relative ? std::string("../outside.txt") : file.toStdString());
        // A cancelled file dialog does nothing.
        r.commands->AddFile();
        // Only the first PasteDialog was recorded, so the second AddFile opened none.
        QCOMPARE(r.shown.size(), 1);
    }

    // Node 1 gets sons 2 to 16. A further son is refused with a warning.
    void refusedFileLinkKeepsTheDialogOpen() {
        auto map = MakeMap(16);
        RecordingNotifier quiet;
        for (Word s = 2; s <= 16; ++s) AddLink(*map, 1, s, quiet);
        EditRig r(std::move(map));
        r.Prompts().openNames.push_back(r.dir.Path("f.txt"));
        r.Select(5, 14);
        // After the refused son choice, the dialog stays open with no node added. The father
        // choice then succeeds in the same dialog, making the new node 17 a father of node 1.
        r.Then([&](QDialog& d) {
            Choose(d, "sonChoice");
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(r.Nodes().Count, Word(16));
            Choose(d, "fatherChoice");
        });
        r.commands->AddFile();
        QCOMPARE(r.Prompts().warnings, QStringList{"容纳的节点数目已满！"});
        QCOMPARE(r.Nodes().Count, Word(17));
        QCOMPARE(Entries(r.Nodes().Items[1].Fathers), std::vector<Word>{17});
    }

    // A file opens its folder, "sub/", and a folder opens itself. A missing file or a web address
    // opens nothing and sets a status message.
    void browseOpensTheAttachmentsFolder_data() {
        QTest::addColumn<QString>("attach");
        QTest::addColumn<QString>("folder");  // "" : no request
        QTest::newRow("file") << "sub/a.txt"
                              << "sub/";
        QTest::newRow("folder") << "sub"
                                << "sub";
        QTest::newRow("missing") << "sub/none.txt"
                                 << "";
        QTest::newRow("address") << "https://example.org"
                                 << "";
    }
    void browseOpensTheAttachmentsFolder() {
        QFETCH(QString, attach);
        QFETCH(QString, folder);
        auto map = MakeMap(2, {{1, 2}});
        EditRig r(std::move(map));
        Touch(r.dir.Path("sub/a.txt"));
        // A web address is kept as written, and other values are made full paths under the work
        // folder.
        const QString full = attach.startsWith("http") ? attach : r.dir.Path(attach);
        r.Nodes().Items[2].Attach = full.toStdString();
        r.Select(6, 14);
        r.commands->BrowseAttachFolder();
        if (folder.isEmpty()) {
            QVERIFY(r.Rig().launcher.urls.isEmpty());
            QVERIFY(!r.Form().Controls().statusText->text().isEmpty());
        } else {
            QCOMPARE(r.Rig().launcher.urls.size(), 1);
            // Canonical paths make the trailing slash and any links in the work folder irrelevant
            // to the comparison.
            QCOMPARE(QDir(r.Rig().launcher.urls[0].toLocalFile()).canonicalPath(),
                     QDir(r.dir.Path("sub")).canonicalPath());
        }
    }
};

ZELVANE_QTEST(FileIntoMapTest)
#include "FileIntoMapTest.moc"
