// The read-me window: the read-me and its pictures from the resources, the
// find box, Esc, and links that leave the read-me.
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>

#include "help/HelpWindow.h"

namespace zelvane {
namespace {

// Walks every fragment of every block and collects the names of the pictures the document refers
// to.
QStringList ImageNames(const QTextDocument& doc) {
    QStringList names;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) names << f.toImageFormat().name();
        }
    }
    return names;
}

QString Selected(const HelpWindow& w) { return w.Browser()->textCursor().selectedText(); }

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void ReadmeAndEveryPictureComeFromTheResources() {
        HelpWindow w;
        const QTextDocument& doc = *w.Browser()->document();
        QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle),
                 QStringLiteral("Zelvane 使用说明"));
        QVERIFY(doc.toPlainText().contains(QStringLiteral("打开所在文件夹")));
        const QStringList names = ImageNames(doc);
        QVERIFY(names.size() >= 6);
        for (const QString& name : names) {
            // Each name is resolved against the browser's source, as the browser itself would
            // resolve it, and the bytes must decode as an image.
            const QVariant picture = w.Browser()->loadResource(
                QTextDocument::ImageResource, w.Browser()->source().resolved(QUrl(name)));
            QVERIFY2(!QImage::fromData(picture.toByteArray()).isNull(), qPrintable(name));
        }
    }

    void FindGoesRoundAndSaysWhenNothingMatches() {
        HelpWindow w;
        // The whole word arrives in one insert, not key by key.
        w.FindEdit()->insert(QStringLiteral("热键"));  // as an input method gives it
        QCOMPARE(Selected(w), QStringLiteral("热键"));
        QVERIFY(w.FindStatus()->text().isEmpty());
        // Every further match lies later, until the search comes round to the first.
        const int first = w.Browser()->textCursor().selectionStart();
        int last = first, steps = 0;
        // The loop stops when FindNext fails or returns to the first match. Each step must move
        // forward, and the limit of 100 ends a search that never wraps.
        while (w.FindNext() && w.Browser()->textCursor().selectionStart() != first) {
            QVERIFY(w.Browser()->textCursor().selectionStart() > last);
            last = w.Browser()->textCursor().selectionStart();
            QVERIFY(++steps < 100);
        }
        // At least three matches in all: the first plus two more.
        QVERIFY(steps >= 2);
        // Backwards from the first is the last.
        QVERIFY(w.FindNext(true));
        QCOMPARE(w.Browser()->textCursor().selectionStart(), last);
        // Letter case does not matter; the match grows as one types.
        w.FindEdit()->clear();
        // Typed one key at a time, the search finds "Ctrl+" even though the text is lowercase
        // here.
        QTest::keyClicks(w.FindEdit(), QStringLiteral("ctrl+"));
        QCOMPARE(Selected(w), QStringLiteral("Ctrl+"));
        QTest::keyClicks(w.FindEdit(), QStringLiteral("f"));
        QCOMPARE(Selected(w), QStringLiteral("Ctrl+F"));
        // Nothing found: the box says so and the selection stays.
        w.FindEdit()->insert(QStringLiteral("不存在的文字"));
        QCOMPARE(Selected(w), QStringLiteral("Ctrl+F"));
        QCOMPARE(w.FindStatus()->text(), QStringLiteral("找不到“ctrl+f不存在的文字”"));
        w.FindEdit()->clear();
        // Clearing the box also clears the message.
        QVERIFY(w.FindStatus()->text().isEmpty());
    }

    void EscClosesFromTheFindBoxAndTheText() {
        for (bool inFindBox : {true, false}) {
            HelpWindow w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The cast gives both branches of the conditional the same type.
            QWidget* target = inFindBox ? static_cast<QWidget*>(w.FindEdit()) : w.Browser();
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }
    }

    void CtrlFGoesToTheFindBox() {
        HelpWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Activating the window lets the shortcut reach it; QTRY_VERIFY then polls until focus has
        // moved.
        w.activateWindow();
        w.Browser()->setFocus();
        QTest::keyClick(w.Browser(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(w.FindEdit()->hasFocus());
    }

    void OnlyLinksThatLeaveTheReadmeGoToTheDesktop() {
        HelpWindow w;
        QSignalSpy leaving(&w, &HelpWindow::ExternalLinkClicked);
        emit w.Browser()->anchorClicked(QUrl(QStringLiteral("#tips")));
        // A fragment link stays inside the read-me, whose address without the fragment is
        // unchanged.
        QCOMPARE(w.Browser()->source().adjusted(QUrl::RemoveFragment), kReadmeUrl);
        emit w.Browser()->anchorClicked(QUrl(QStringLiteral("https://zelvane.test/a")));
        emit w.Browser()->anchorClicked(QUrl(QStringLiteral("mailto:a@zelvane.test")));
        // Only the web link and the mail link are passed on, in the order they were clicked.
        QCOMPARE(leaving.size(), 2);
        QCOMPARE(leaving[0][0].toUrl(), QUrl(QStringLiteral("https://zelvane.test/a")));
        QCOMPARE(leaving[1][0].toUrl().scheme(), QStringLiteral("mailto"));
    }
};

}  // namespace zelvane

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(zelvane::HelpWindowTest)
#include "HelpWindowTest.moc"
