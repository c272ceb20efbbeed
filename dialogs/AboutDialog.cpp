#include "dialogs/AboutDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"

namespace zelvane {
namespace {

ClickLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int pixelSize,
                      const QColor& colour, bool underline) {
    auto* label = new ClickLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->move(x, y);
    label->adjustSize();
    return label;
}

}  // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) emit Clicked();
}

AboutDialog::AboutDialog(int nodeCount, ShellLauncher* launcher, Prompts& prompts, QWidget* owner)
    : QDialog(owner), launcher_(launcher), prompts_(prompts) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(245, 154);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    ui_.iconLabel = new ClickLabel(this);
    ui_.iconLabel->setGeometry(0, 0, 41, 38);
    QPixmap picture(41, 38);
    picture.fill(Qt::white);
    QPainter(&picture).drawPixmap(8, 8, QApplication::windowIcon().pixmap(24, 24));
    ui_.iconLabel->setPixmap(picture);

    const QColor blue(0, 0, 255);
    ui_.titleLabel = MakeLabel(this, QStringLiteral("Zelvane"), 76, 6, 29, blue, false);
    ui_.nodeCountLabel = MakeLabel(this, QStringLiteral("当前文件有%1个节点").arg(nodeCount), 32,
                                   82, 11, palette().color(QPalette::WindowText), false);
    ui_.contactLabel = MakeLabel(this, kContactAddress, 32, 101, 11, blue, true);
    ui_.forumLabel = MakeLabel(this, QStringLiteral("访问论坛"), 32, 120, 11, blue, true);
    ui_.contactLabel->setCursor(Qt::PointingHandCursor);
    ui_.forumLabel->setCursor(Qt::PointingHandCursor);
    connect(ui_.forumLabel, &ClickLabel::Clicked, this, &AboutDialog::OpenForum);
    connect(ui_.contactLabel, &ClickLabel::Clicked, this, &AboutDialog::WriteMail);
}

void AboutDialog::OpenForum() {
    const auto result = ShellOpen(QStringToGb(kForumAddress), {}, {}, launcher_);
    if (!result.ok) prompts_.Error(result.error);
}

void AboutDialog::WriteMail() {
    const auto result =
        ShellOpen(QStringToGb(QStringLiteral("mailto:") + kContactAddress), {}, {}, launcher_);
    if (!result.ok) prompts_.Error(result.error);
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

}  // namespace zelvane
