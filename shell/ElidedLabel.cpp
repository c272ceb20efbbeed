#include "shell/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace zelvane {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text) {
    // One line: line breaks in a note become spaces.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    if (line == text_) return;
    text_ = line;
    ToolTipWhenShown();
    update();
}

QString ElidedLabel::shownText() const {
    // elidedText cuts between whole characters (grapheme clusters), never
    // inside one, whatever its length in the map's GB18030 bytes.
    return fontMetrics().elidedText(text_, Qt::ElideRight, std::max(0, contentsRect().width()));
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return QSize(fm.horizontalAdvance(text_), fm.height());
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, fontMetrics().height()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    if (tipStale_) UpdateToolTip();
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(alignment_) | Qt::TextSingleLine, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ToolTipWhenShown();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) ToolTipWhenShown();
}

void ElidedLabel::UpdateToolTip() {
    tipStale_ = false;
    setToolTip(shownText() == text_ ? QString() : text_);
}

void ElidedLabel::ToolTipWhenShown() {
    // Measuring loads the font: a hidden label (the window still being
    // built) waits for its first paint.
    if (isVisible())
        UpdateToolTip();
    else
        tipStale_ = true;
}

}  // namespace zelvane
