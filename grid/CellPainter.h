// Painting one cell of the map grid: background, bracket lines, focus frame,
// node box, name, and the attachment's type name and icon.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include "grid/AttachInfoCache.h"
#include "grid/CellFaceCache.h"
#include "view/MapState.h"

namespace zelvane {

struct CellColours {
    QColor back, line, node, mainNode, focus;
};

// Everything one paint needs besides the painter; built once per paint.
struct CellPaintContext {
    const GridState& grid;
    const TNodes& nodes;
    CellColours colours;
    const QFont& nameFont;  // character cell 17 px high
    const QFont& infoFont;  // character cell 15 px high
    const QPixmap& urlPicture;
    const QPixmap& noIconPicture;
    AttachInfoCache& attachInfo;
    CellFaceCache& faces;
};

// `rect` is the cell's rectangle; its right and bottom edges lie just outside
// the cell, as (L, T, R, B) = (left, top, left + width, top + height).
void PaintCell(QPainter& p, const CellPaintContext& ctx, int col, int row, const QRect& rect);

// A font of the application's family whose character cell (ascent + descent)
// is at most `cellHeight` pixels, as the design's negative font sizes ask.
QFont FontForCellHeight(const QFont& base, int cellHeight);

}  // namespace zelvane
