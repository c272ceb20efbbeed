// The map grid: 11 x 29 cells painted by the program itself, and
// the pointer: the cell under the mouse and the cell of the last press.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include "grid/AttachInfoCache.h"
#include "grid/CellFaceCache.h"
#include "settings/Settings.h"
#include "view/MapState.h"

namespace zelvane {

constexpr int kRowHeight = 38;
constexpr int kRunAreaWidth = 38;  // the rightmost pixels of a cell that run the attachment
constexpr int kGridBorder = 1;     // the frame around the cells

class NodeGridWidget : public QWidget {
    Q_OBJECT
public:
    NodeGridWidget(MapState& state, const Settings& settings, QWidget* parent = nullptr);

    // Column width W = NodeWidth + 38 and the outer size 11 W + 2 by 29 * 38 + 2.
    void ApplyGeometry();
    int ColumnWidth() const { return columnWidth_; }
    QRect CellRect(int col, int row) const;
    // The cell at a point of the widget; false on the frame.
    bool CellAt(QPoint pos, int& col, int& row) const;

    void SetPictures(const QPixmap& url, const QPixmap& noIcon);
    AttachInfoCache& AttachInfo() { return attachInfo_; }
    const std::vector<std::string>& AttachFolders() const { return attachInfo_.Folders(); }
    const MapState& State() const { return state_; }

    // After every relayout: repaints, and tells an assistive technology what
    // changed, the node under the focus cell included.
    void Relaid();

    // An assistive technology's action on a cell. Once the call has returned,
    // the focus cell moves there and the grid gets the key that does the same:
    // Enter (twice for a node off the chain row: it becomes current),
    // Ctrl+Enter or the menu key.
    enum class CellCommand { Show, Open, Menu };
    void ActOnCell(int col, int row, CellCommand command);

    // Paints the cells that meet `exposed` (widget coordinates) and the frame.
    void PaintGrid(QPainter& p, const QRect& exposed);

    // The keyboard moved the focus cell: while the grid has the focus, the
    // cell is also marked in the highlight colour. The pointer turns it off.
    void ShowKeyFocus(bool shown);
    bool KeyFocusShown() const { return keyFocus_ && hasFocus(); }

signals:
    // After SelCol, SelRow and SelNode were set; `xInCell` from the cell's left edge.
    void CellPressed(Qt::MouseButton button, int xInCell);
    // After SelCol and SelRow were set by a mouse move.
    void CellHovered();
    void ContextMenuWanted(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;  // the tooltip of the node under the pointer
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateCell(int col, int row);
    // A screen reader hears the node under the focus cell when either changed
    // (`again`: also when neither did), once the event loop runs.
    void SpeakFocusCell(bool again = false);
    void SpeakNow();

    MapState& state_;
    const Settings& settings_;
    int columnWidth_ = 138;
    bool keyFocus_ = false;
    QFont nameFont_, infoFont_;
    bool fontsFitted_ = false;
    QPixmap urlPicture_, noIconPicture_;
    AttachInfoCache attachInfo_;
    CellFaceCache faces_;
    struct Spoken {
        int col = -1, row = -1, node = -1;
        bool operator==(const Spoken&) const = default;
    } spoken_;
    bool speechDue_ = false;
};

}  // namespace zelvane
