#include "shell/ButtonRow.h"

#include <QEvent>
#include <QStyle>
#include <algorithm>

namespace zelvane {
namespace {

QSize Hint(const QWidget& item) {
    return item.sizeHint().expandedTo(item.minimumSize()).boundedTo(item.maximumSize());
}

// Its width, and the height it takes of `room`: a button keeps its minimum
// even where the row is lower, as in a tool bar.
QSize ItemSize(const QWidget& item, int room) {
    return {Hint(item).width(), std::clamp(room, item.minimumHeight(), item.maximumHeight())};
}

}  // namespace

ButtonRow::ButtonRow(QWidget* parent) : QWidget(parent) {}

void ButtonRow::Add(QWidget* item) {
    item->setParent(this);
    items_.push_back(item);
    unplaced_ = true;
    if (isVisible()) Place();  // else when shown: measuring text loads the fonts
    updateGeometry();
}

void ButtonRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (unplaced_) Place();
}

int ButtonRow::Margin() const {
    return style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this) +
           style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
}

int ButtonRow::Spacing() const {
    return style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this);
}

QSize ButtonRow::sizeHint() const {
    const int spacing = Spacing(), margin = Margin();
    int width = items_.empty() ? 0 : -spacing, height = 0;
    for (const QWidget* item : items_) {
        const QSize size = Hint(*item);
        width += spacing + size.width();
        height = std::max(height, size.height());
    }
    return {width + 2 * margin, height + 2 * margin};
}

bool ButtonRow::event(QEvent* event) {
    // A button's size hint changed (its text, its font).
    if (event->type() == QEvent::LayoutRequest) {
        Place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ButtonRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

// Left to right; centred in a higher row, at the top of a lower one.
void ButtonRow::Place() {
    unplaced_ = false;
    const int margin = Margin(), spacing = Spacing(), room = height() - 2 * margin;
    int x = margin;
    for (QWidget* item : items_) {
        const QSize size = ItemSize(*item, room);
        item->setGeometry(x, margin + std::max(0, (room - size.height()) / 2), size.width(),
                          size.height());
        x += size.width() + spacing;
    }
}

}  // namespace zelvane
