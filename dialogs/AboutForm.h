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

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(int nodeCount, ShellLauncher* launcher, Prompts& prompts, QWidget* owner);

    ClickLabel *Image1, *Label1, *Label5, *Label6, *Label3;

    void Label3Click();  // the forum
    void Label6Click();  // a mail to the contact address

protected:
    void mousePressEvent(QMouseEvent* event) override;  // FormClick: closes

private:
    ShellLauncher* launcher_;
    Prompts& prompts_;
};

}  // namespace zelvane
