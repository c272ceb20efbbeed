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
    UpdateToolTip();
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
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(alignment_) | Qt::TextSingleLine, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateToolTip();
}

void ElidedLabel::UpdateToolTip() { setToolTip(shownText() == text_ ? QString() : text_); }

}  // namespace zelvane
