/*
 * Builds a help window around a QTextBrowser that shows the read-me, with a find row above it.
 * Typing in the find box searches again from the start of the current selection. Enter, F3, the
 * buttons, Shift+F3 and Shift+Enter step forward or back from the current selection. Every search
 * goes through FindFrom, which wraps round and reports the outcome through ShowFound. The browser
 * does not follow links itself: FollowLink keeps resource links inside the window and hands every
 * other link out through ExternalLinkClicked.
 */
#include "help/HelpWindow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>

namespace zelvane {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zelvane 说明"));
    resize(760, 640);
    setMinimumSize(360, 240);

    auto* findLabel = new QLabel(QStringLiteral("查找："), this);
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    findEdit_->setPlaceholderText(QStringLiteral("输入要查找的文字，按回车查找下一个"));
    findEdit_->setClearButtonEnabled(true);
    previous_ = new QToolButton(this);
    previous_->setText(QStringLiteral("上一个"));
    previous_->setToolTip(QStringLiteral("上一个 (Shift+F3)"));
    next_ = new QToolButton(this);
    next_->setText(QStringLiteral("下一个"));
    next_->setToolTip(QStringLiteral("下一个 (F3)"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("ReadmeBrowser"));
    browser_->setOpenLinks(false);  // FollowLink decides what stays inside
    browser_->setSource(kReadmeUrl);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(findEdit_, 1);
    findRow->addWidget(previous_);
    findRow->addWidget(next_);
    findRow->addWidget(status_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(findRow);
    layout->addWidget(browser_, 1);

    // Each edit of the find text searches again, so emptying the box removes the red mark and the
    // message at once.
    connect(findEdit_, &QLineEdit::textChanged, this, &HelpWindow::FindFromSelectionStart);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { FindNext(false); });
    connect(next_, &QToolButton::clicked, this, [this] { FindNext(false); });
    connect(previous_, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);

    // Each shortcut is parented to the window, so it lives as long as the window and fires while
    // the window is active.
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
    shortcut(QKeySequence::Find, [this] {
        findEdit_->setFocus(Qt::ShortcutFocusReason);
        findEdit_->selectAll();
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] { FindNext(false); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindNext(true); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), [this] { FindNext(true); });
}

bool HelpWindow::FindNext(bool backward) { return FindFrom(browser_->textCursor(), backward); }

void HelpWindow::FindFromSelectionStart() {
    // While typing, the match grows where it is instead of jumping on.
    QTextCursor start = browser_->textCursor();
    // QTextDocument::find starts after an existing selection, so the cursor is collapsed to the
    // selection's start and the current match is tested again; after typing "ab" over a selected
    // "a", the same place stays selected if it still fits.
    start.setPosition(start.selectionStart());
    FindFrom(start, false);
}

bool HelpWindow::FindFrom(const QTextCursor& start, bool backward) {
    const QString text = findEdit_->text();
    // An empty box counts as found, so the red mark and the message go away; the selection is left
    // as it is.
    if (text.isEmpty()) {
        ShowFound(true);
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    const QTextDocument* doc = browser_->document();
    QTextCursor hit = doc->find(text, start, flags);
    if (hit.isNull()) {
        // Go round: from the other end of the read-me.
        QTextCursor end(browser_->document());
        // Backward goes round from the end and forward from the start, so text that occurs only
        // inside the current selection is found again by this second search.
        end.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        hit = doc->find(text, end, flags);
    }
    // Nothing found leaves the selection where it was.
    if (!hit.isNull()) {
        browser_->setTextCursor(hit);
        browser_->ensureCursorVisible();
    }
    ShowFound(!hit.isNull());
    return !hit.isNull();
}

void HelpWindow::ShowFound(bool found) {
    status_->setText(found ? QString() : QStringLiteral("找不到“%1”").arg(findEdit_->text()));
    findEdit_->setStyleSheet(found ? QString()
                                   : QStringLiteral("QLineEdit { background: #ffdddd; }"));
}

void HelpWindow::FollowLink(const QUrl& url) {
    // Relative links are resolved against the page shown. A link to a fragment of that same page
    // only scrolls, so the page is not loaded again, and a link to another resource page replaces
    // it.
    const QUrl target = browser_->source().resolved(url);
    if (target.scheme() == QLatin1String("qrc")) {
        if (target.adjusted(QUrl::RemoveFragment) ==
            browser_->source().adjusted(QUrl::RemoveFragment)) {
            browser_->scrollToAnchor(target.fragment());
        } else {
            browser_->setSource(target);
        }
        return;
    }
    emit ExternalLinkClicked(target);
}

}  // namespace zelvane
