// The About box "关于": the program's name, the node count of the open map,
// the contact address and the forum link. A click on its background closes it.
#pragma once

#include <QDialog>
#include <QLabel>

namespace zelvane {

class ShellLauncher;
class Prompts;

// A label that takes its clicks, so they do not reach the box's background.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(int nodeCount, ShellLauncher* launcher, Prompts& prompts, QWidget* owner);

    void OpenForum();
    void WriteMail();  // to the contact address

    struct Ui {
        ClickLabel* iconLabel = nullptr;
        ClickLabel* titleLabel = nullptr;
        ClickLabel* versionLabel = nullptr;
        ClickLabel* licenceLabel = nullptr;
        ClickLabel* nodeCountLabel = nullptr;
        ClickLabel* contactLabel = nullptr;  // a click writes a mail
        ClickLabel* forumLabel = nullptr;    // a click opens the forum
    };
    const Ui& Controls() const { return ui_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;  // a click on the background closes

private:
    void Open(const QString& address);
    Ui ui_;
    ShellLauncher* launcher_;
    Prompts& prompts_;
};

}  // namespace zelvane
