// The read-me inside the program: the HTML read-me from the resources, its
// pictures, and a find box. Esc closes it; Ctrl+F goes to the find box.
#pragma once

#include <QTextCursor>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace zelvane {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Selects the next (or previous) place that holds the find box's text,
    // going round at the end; says so below the text when there is none.
    bool FindNext(bool backward = false);

    QTextBrowser* Browser() const { return browser_; }
    QLineEdit* FindEdit() const { return findEdit_; }
    QLabel* FindStatus() const { return status_; }

signals:
    // A link that leaves the read-me (web or mail address), for the desktop.
    void ExternalLinkClicked(const QUrl& url);

private:
    void FindFromSelectionStart();
    bool FindFrom(const QTextCursor& start, bool backward);
    void ShowFound(bool found);
    void FollowLink(const QUrl& url);

    QTextBrowser* browser_;
    QLineEdit* findEdit_;
    QToolButton *previous_, *next_;
    QLabel* status_;
};

// Where the read-me lies in the resources.
inline const QUrl kReadmeUrl{QStringLiteral("qrc:/help/readme.html")};

}  // namespace zelvane
