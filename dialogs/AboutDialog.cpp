/*
 * Builds the About box by hand at fixed pixel positions, with every piece of text in a ClickLabel.
 * Because these labels accept their own presses, only a press on the bare background reaches the
 * dialog's mousePressEvent, which closes the box. The contact and forum labels open their
 * addresses through ShellOpen, and any failure it reports goes to prompts_.
 */
#include "dialogs/AboutDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "help/BuildInfo.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"

namespace zelvane {
namespace {

// There is no layout, so adjustSize sizes the label to its text after the font is set, and the
// colour is applied through the WindowText palette role.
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

// Accepting the press stops it from reaching AboutDialog::mousePressEvent, which would close the
// box.
void ClickLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Fires only when the button is released inside the label, so pressing and then dragging off
    // cancels the click.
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

    // The icon is a ClickLabel as well, so a click on it does not close the box.
    ui_.iconLabel = new ClickLabel(this);
    ui_.iconLabel->setGeometry(0, 0, 41, 38);
    // Drawn for the screen's scale, so that it is sharp at 2x too.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: at ratio 2 the pixmap is 82×76 but still shows as 41×38, with the
    // 24×24 icon drawn at (8, 8).
    QPixmap picture(QSize(41, 38) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter(&picture).drawPixmap(8, 8, QApplication::windowIcon().pixmap(QSize(24, 24), ratio));
    ui_.iconLabel->setPixmap(picture);

    const QColor blue(0, 0, 255);
    ui_.titleLabel = MakeLabel(this, QStringLiteral("Zelvane"), 76, 6, 29, blue, false);
    ui_.nodeCountLabel = MakeLabel(this, QStringLiteral("当前文件有%1个节点").arg(nodeCount), 32,
                                   82, 11, palette().color(QPalette::WindowText), false);
    const QColor text = palette().color(QPalette::WindowText);
    ui_.versionLabel =
        MakeLabel(this, QStringLiteral("版本 %1").arg(kVersion), 78, 40, 11, text, false);
    ui_.licenceLabel =
        MakeLabel(this, QStringLiteral("许可：%1").arg(kLicence), 32, 63, 11, text, false);
    // The project's page and address as the build gave them; none: not shown.
    ui_.contactLabel = MakeLabel(this, kContactMail, 32, 101, 11, blue, true);
    ui_.forumLabel = MakeLabel(this, QStringLiteral("访问论坛"), 32, 120, 11, blue, true);
    // Each link is hidden when the build gave it no address; WriteMail and Open check for an empty
    // address again.
    ui_.contactLabel->setVisible(!kContactMail.isEmpty());
    ui_.forumLabel->setVisible(!kHomePage.isEmpty());
    ui_.contactLabel->setCursor(Qt::PointingHandCursor);
    ui_.forumLabel->setCursor(Qt::PointingHandCursor);
    connect(ui_.forumLabel, &ClickLabel::Clicked, this, &AboutDialog::OpenForum);
    connect(ui_.contactLabel, &ClickLabel::Clicked, this, &AboutDialog::WriteMail);
}

void AboutDialog::Open(const QString& address) {
    if (address.isEmpty()) return;
    // The address is converted with QStringToGb before launching; failures returned at once and
    // those passed to the callback both reach LaunchFailed.
    const auto result = ShellOpen(
        QStringToGb(address), {}, {}, launcher_,
        [this](const ShellOpenResult& late) { prompts_.LaunchFailed(late); }, this);
    if (!result.ok) prompts_.LaunchFailed(result);
}

void AboutDialog::OpenForum() { Open(kHomePage); }

void AboutDialog::WriteMail() {
    if (!kContactMail.isEmpty()) Open(QStringLiteral("mailto:") + kContactMail);
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Closes the box with the Accepted result.
    accept();
}

}  // namespace zelvane
