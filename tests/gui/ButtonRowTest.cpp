// The top bar's row of tool buttons against a QToolBar holding the same
// buttons: the same places, so that the window looks as it did with one.
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "shell/ButtonRow.h"
#include "shell/TopBarLayout.h"
#include "tests/support/QtTestRunner.h"

namespace zelvane {
namespace {

QToolButton* Button(const QString& text) {
    auto* b = new QToolButton;
    b->setText(text);
    QPixmap picture(24, 24);
    picture.fill(Qt::darkCyan);
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumSize(71, 30);
    b->setMaximumHeight(30);
    b->setAutoRaise(true);
    return b;
}

QWidget* Divider() {
    auto* d = new QWidget;
    d->setFixedWidth(8);
    return d;
}

// The top bar's contents: short captions, a divider, a longer caption.
std::vector<QWidget*> Items() {
    return {Button(QStringLiteral("开始")), Button(QStringLiteral("帮助")), Divider(),
            Button(QStringLiteral("根节点根节点")), Button(QStringLiteral("后退"))};
}

bool SamePlaces(const std::vector<QWidget*>& inBar, const std::vector<QWidget*>& inRow) {
    for (std::size_t i = 0; i < inBar.size(); ++i) {
        // The divider shows nothing: only its place along the row counts.
        const bool same = inBar[i]->width() == 8
                              ? inRow[i]->x() == inBar[i]->x() && inRow[i]->width() == 8
                              : inRow[i]->geometry() == inBar[i]->geometry();
        if (!same) {
            qWarning() << i << inBar[i]->geometry() << inRow[i]->geometry();
            return false;
        }
    }
    return true;
}

}  // namespace

class ButtonRowTest : public QObject {
    Q_OBJECT
private slots:
    void PlacesButtonsWhereAToolBarDoes() {
        for (int height : {kTopBarHeight, 38, 50}) {
            QWidget window;
            QToolBar bar(&window);
            bar.setIconSize(QSize(24, 24));
            ButtonRow row(&window);
            std::vector<QWidget*> inBar = Items(), inRow = Items();
            for (QWidget* w : inBar) bar.addWidget(w);
            for (QWidget* w : inRow) row.Add(w);
            QCOMPARE(row.sizeHint(), bar.sizeHint());
            bar.setGeometry(0, 0, bar.sizeHint().width(), height);
            row.setGeometry(0, 0, row.sizeHint().width(), height);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(SamePlaces(inBar, inRow));
            // Another style spaces a tool bar otherwise: the row follows it.
            std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
            QVERIFY(windows);
            bar.setStyle(windows.get());
            row.setStyle(windows.get());
            QCOMPARE(row.sizeHint(), bar.sizeHint());
            QTRY_VERIFY(SamePlaces(inBar, inRow));
            bar.setStyle(nullptr);
            row.setStyle(nullptr);
        }
    }

    void MovesTheButtonsAlongWhenOneGrows() {
        ButtonRow row;
        std::vector<QWidget*> items = Items();
        for (QWidget* w : items) row.Add(w);
        row.resize(row.sizeHint().width(), kTopBarHeight);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto gap = [&] { return items[1]->x() - items[0]->geometry().right(); };
        const int before = items.back()->x(), hint = row.sizeHint().width(), spacing = gap();
        static_cast<QToolButton*>(items.front())->setText(QStringLiteral("开始开始开始开始"));
        QTRY_VERIFY(items.back()->x() > before);
        QCOMPARE(row.sizeHint().width() - hint, items.back()->x() - before);
        QCOMPARE(gap(), spacing);
    }

    // Added while the row is hidden, a button is placed when the row is shown
    // again, even though the row's size has not changed.
    void PlacesAButtonAddedWhileHidden() {
        ButtonRow row;
        std::vector<QWidget*> items = Items();
        QWidget* last = items.back();
        items.pop_back();
        for (QWidget* w : items) row.Add(w);
        row.resize(400, kTopBarHeight);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        row.hide();
        row.Add(last);
        row.show();
        QTRY_VERIFY(last->x() > items.back()->geometry().right());
        QCOMPARE(last->y(), items.back()->y());
    }
};

}  // namespace zelvane

ZELVANE_QTEST(zelvane::ButtonRowTest)
#include "ButtonRowTest.moc"
