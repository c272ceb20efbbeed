#include "grid/NodeGridWidget.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "grid/CellPainter.h"
#include "grid/GridAccessible.h"
#include "grid/NodeToolTip.h"
#include "grid/QtColor.h"

namespace zelvane {

NodeGridWidget::NodeGridWidget(MapState& state, const Settings& settings, QWidget* parent)
    : QWidget(parent), state_(state), settings_(settings) {
    setObjectName(QStringLiteral("NodeGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here: no flicker
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    InstallGridAccessibility();
    ApplyGeometry();
}

void NodeGridWidget::ApplyGeometry() {
    columnWidth_ = settings_.NodeWidth + kRunAreaWidth;
    // Fitting the fonts loads font engines: done at the first paint, so the
    // window is on the screen while they load.
    fontsFitted_ = false;
    setFixedSize(columnWidth_ * kGridCols + 2 * kGridBorder,
                 kRowHeight * kGridRows + 2 * kGridBorder);
    update();
}

QRect NodeGridWidget::CellRect(int col, int row) const {
    return QRect(kGridBorder + col * columnWidth_, kGridBorder + row * kRowHeight, columnWidth_,
                 kRowHeight);
}

bool NodeGridWidget::CellAt(QPoint pos, int& col, int& row) const {
    const int x = pos.x() - kGridBorder, y = pos.y() - kGridBorder;
    if (x < 0 || y < 0 || columnWidth_ <= 0) return false;
    if (x / columnWidth_ >= kGridCols || y / kRowHeight >= kGridRows) return false;
    col = x / columnWidth_;
    row = y / kRowHeight;
    return true;
}

void NodeGridWidget::SetPictures(const QPixmap& url, const QPixmap& noIcon) {
    urlPicture_ = url;
    noIconPicture_ = noIcon;
    update();
}

void NodeGridWidget::PaintGrid(QPainter& p, const QRect& exposed) {
    if (!fontsFitted_) {
        nameFont_ = FontForCellHeight(font(), 17);
        infoFont_ = FontForCellHeight(font(), 15);
        fontsFitted_ = true;
    }
    const CellPaintContext ctx{state_.grid,
                               state_.Nodes(),
                               {ToQColor(settings_.BackColor), ToQColor(settings_.LineColor),
                                ToQColor(settings_.NodeColor), ToQColor(settings_.MainNodeColor),
                                ToQColor(settings_.FocusColor)},
                               nameFont_,
                               infoFont_,
                               urlPicture_,
                               noIconPicture_,
                               attachInfo_,
                               faces_};
    // Chain-row lines reach one pixel into the left neighbour: repaint it too,
    // clipped to what was exposed, and in order, left to right, top to bottom.
    const QRect area = exposed.adjusted(-2, -2, 2, 2);
    const int w = columnWidth_;
    const int c0 = std::clamp((area.left() - kGridBorder) / w, 0, kGridCols - 1);
    const int c1 = std::clamp((area.right() - kGridBorder) / w, 0, kGridCols - 1);
    const int r0 = std::clamp((area.top() - kGridBorder) / kRowHeight, 0, kGridRows - 1);
    const int r1 = std::clamp((area.bottom() - kGridBorder) / kRowHeight, 0, kGridRows - 1);
    p.save();
    p.setClipRect(exposed);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) PaintCell(p, ctx, c, r, CellRect(c, r));
    }
    const GridState& g = state_.grid;
    if (KeyFocusShown() && g.SelCol >= 0 && g.SelCol < kGridCols && g.SelRow >= 0 &&
        g.SelRow < kGridRows && HoldsNode(g.CellNode[g.SelCol][g.SelRow])) {
        // Just inside the node's box, so that no neighbour paints over it.
        const QRect cell = CellRect(g.SelCol, g.SelRow);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(8, 2, -9, -3));
    }
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.restore();
}

void NodeGridWidget::ShowKeyFocus(bool shown) {
    if (shown) SpeakFocusCell();  // the keys moved the focus cell
    if (keyFocus_ == shown) return;
    keyFocus_ = shown;
    UpdateCell(state_.grid.SelCol, state_.grid.SelRow);
}

void NodeGridWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    SpeakFocusCell(true);  // after the grid itself was announced
    UpdateCell(state_.grid.SelCol, state_.grid.SelRow);
}

void NodeGridWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    UpdateCell(state_.grid.SelCol, state_.grid.SelRow);
}

void NodeGridWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    PaintGrid(p, event->rect());
}

void NodeGridWidget::UpdateCell(int col, int row) {
    update(CellRect(col, row).adjusted(-2, -2, 2, 2));
}

void NodeGridWidget::mousePressEvent(QMouseEvent* event) {
    int col, row;
    if (!CellAt(event->position().toPoint(), col, row)) return;
    GridState& g = state_.grid;
    ShowKeyFocus(false);
    UpdateCell(g.SelCol, g.SelRow);
    g.SelCol = col;
    g.SelRow = row;
    g.SelNode = g.CellNode[col][row];
    UpdateCell(col, row);
    SpeakFocusCell();
    emit CellPressed(event->button(), event->position().toPoint().x() - CellRect(col, row).left());
}

void NodeGridWidget::mouseMoveEvent(QMouseEvent* event) {
    int col, row;
    if (!CellAt(event->position().toPoint(), col, row)) return;
    GridState& g = state_.grid;
    if (col != g.SelCol || row != g.SelRow) {
        ShowKeyFocus(false);
        // Only the old and the new focus cell look different.
        UpdateCell(g.SelCol, g.SelRow);
        g.SelCol = col;
        g.SelRow = row;
        UpdateCell(col, row);
    }
    emit CellHovered();
}

bool NodeGridWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int col, row;
    QString text;
    if (CellAt(help->pos(), col, row) && HoldsNode(state_.grid.CellNode[col][row]))
        text = NodeToolTip(state_.Nodes().Items[state_.grid.CellNode[col][row]]);
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Stays while the pointer is in the cell; moves on with it.
        QToolTip::showText(help->globalPos(), text, this, CellRect(col, row));
    }
    return true;
}

void NodeGridWidget::Relaid() {
    update();
    if (!QAccessible::isActive()) return;
    if (auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(this)))
        table->Relaid();
    SpeakFocusCell();
}

void NodeGridWidget::SpeakFocusCell(bool again) {
    if (!QAccessible::isActive()) return;
    if (again) spoken_ = {};
    if (speechDue_) return;
    speechDue_ = true;
    // Once the command has run: a relayout followed by the focus moving on
    // says only where the focus ends.
    QTimer::singleShot(0, this, [this] { SpeakNow(); });
}

void NodeGridWidget::SpeakNow() {
    speechDue_ = false;
    const GridState& g = state_.grid;
    if (!hasFocus() || g.SelCol < 0 || g.SelCol >= kGridCols || g.SelRow < 0 ||
        g.SelRow >= kGridRows)
        return;
    const Spoken now{g.SelCol, g.SelRow, g.CellNode[g.SelCol][g.SelRow]};
    if (now == spoken_) return;
    spoken_ = now;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(GridAccessible::ChildIndex(now.col, now.row));
    QAccessible::updateAccessibility(&event);
}

void NodeGridWidget::ActOnCell(int col, int row, CellCommand command) {
    if (col < 0 || col >= kGridCols || row < 0 || row >= kGridRows) return;
    // Not inside the caller: the command may open a menu or a dialog.
    QTimer::singleShot(0, this, [this, col, row, command] {
        GridState& g = state_.grid;
        UpdateCell(g.SelCol, g.SelRow);
        g.SelCol = col;
        g.SelRow = row;
        ShowKeyFocus(true);
        UpdateCell(col, row);
        emit CellHovered();
        const int node = g.CellNode[col][row];
        const int key = command == CellCommand::Menu ? Qt::Key_Menu : Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key,
                        command == CellCommand::Open ? Qt::ControlModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
        // Enter brings a node from a column's halves into its chain row, and
        // the focus with it; a second Enter makes it current, as asked.
        if (command == CellCommand::Show && g.CurNode() != node &&
            g.CellNode[g.SelCol][g.SelRow] == node) {
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(this, &again);
        }
    });
}

void NodeGridWidget::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuWanted(event->globalPos());
}

}  // namespace zelvane
