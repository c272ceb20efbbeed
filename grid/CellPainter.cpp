#include "grid/CellPainter.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>

#include "grid/QtColor.h"
#include "platform/QtText.h"

namespace zelvane {
namespace {

constexpr int kNameFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

// A 2-pixel line from `from` to `to` along one axis (`to` itself excluded),
// with a one-pixel cap at each end like a round-capped pen, so that the
// pieces drawn by neighbouring cells join without gaps.
void HLine(QPainter& p, int x1, int x2, int y, const QColor& c) {
    const int last = x2 > x1 ? x2 - 1 : x2 + 1;
    const int lo = std::min(x1, last), hi = std::max(x1, last);
    p.fillRect(lo - 1, y - 1, hi - lo + 3, 2, c);
}

void VLine(QPainter& p, int x, int y1, int y2, const QColor& c) {
    const int last = y2 > y1 ? y2 - 1 : y2 + 1;
    const int lo = std::min(y1, last), hi = std::max(y1, last);
    p.fillRect(x - 1, lo - 1, 2, hi - lo + 3, c);
}

int At(const GridState& g, int col, int row) {
    if (col < 0 || col >= kGridCols || row < 0 || row >= kGridRows) return 0;
    return HoldsNode(g.CellNode[col][row]) ? g.CellNode[col][row] : 0;
}

void PaintLines(QPainter& p, const GridState& g, int c, int r, int L, int T, int R, int B,
                const QColor& line) {
    const int Y = B - 19;
    if (r < kChainRow) {
        HLine(p, R - 8, R - 2, Y, line);
        VLine(p, R - 2, At(g, c, r - 1) ? T : Y, B, line);
    } else if (r > kChainRow) {
        HLine(p, L + 2, L + 7, Y, line);
        VLine(p, L + 2, At(g, c, r + 1) ? B : Y, T, line);
    } else {
        if (At(g, c - 1, kChainRow)) HLine(p, L - 1, L + 6, Y, line);
        if (At(g, c + 1, kChainRow)) HLine(p, R - 8, R, Y, line);
        if (At(g, c, kChainRow - 1)) VLine(p, R - 2, Y, T - 1, line);
        if (At(g, c, kChainRow + 1)) VLine(p, L + 2, Y, B, line);
    }
}

// Box-relative places: the box is (L + 7, T + 1, R - 7, B - 1), the name at
// (L + 13, T + 2), the second line at (L + 13, T + 20), the icon at (R - 41, T + 3).
constexpr int kTextLeft = 6, kNameTop = 1, kInfoTop = 19, kIconRight = 34, kIconTop = 2;

// The text's place from `top` down: it ends before the icon when there is
// one, and text that does not fit ends with "…" there instead of running
// under the icon.
void DrawFitted(QPainter& p, const QString& text, const QRect& box, int top, bool icon) {
    const int right = icon ? box.width() - kIconRight - 2 : box.width();
    const QRect place(box.left() + kTextLeft, box.top() + top, std::max(0, right - kTextLeft),
                      box.height() - top);
    p.drawText(place, kNameFlags, p.fontMetrics().elidedText(text, Qt::ElideRight, place.width()));
}

void DrawSecondLine(QPainter& p, const CellPaintContext& ctx, const QString& text,
                    const QPixmap& icon, const QRect& box) {
    if (!text.isEmpty()) {
        p.setFont(ctx.infoFont);
        p.setPen(QColor(128, 128, 128));
        DrawFitted(p, text, box, kInfoTop, !icon.isNull());
    }
    if (!icon.isNull())
        p.drawPixmap(box.left() + box.width() - kIconRight, box.top() + kIconTop, icon);
}

// Draws the box with everything in it; nothing reaches outside the box.
void DrawFace(QPainter& p, const CellPaintContext& ctx, const TNode& node, const QColor& box,
              const QString& info, const QPixmap& icon, const QRect& boxRect) {
    p.fillRect(boxRect, box);
    p.setFont(ctx.nameFont);
    p.setPen(ToQColor(node.NameColor));
    DrawFitted(p, GbToQString(node.Name), boxRect, kNameTop, !icon.isNull());
    DrawSecondLine(p, ctx, info, icon, boxRect);
}

void PaintBox(QPainter& p, const CellPaintContext& ctx, const TNode& node, const QColor& box,
              const QRect& boxRect) {
    QString info;
    QPixmap icon;
    if (node.IsUrl) {
        info = QStringLiteral("网址");  // the attachment is not looked at
        icon = ctx.urlPicture;
    } else if (!node.Attach.empty()) {
        const AttachInfo& shell = ctx.attachInfo.Get(node.Attach);
        info = shell.typeName;
        icon = shell.icon.isNull() ? ctx.noIconPicture : shell.icon;
    }
    QByteArray key;
    key.reserve(int(node.Name.size()) + info.size() * 2 + 48);
    key.append(node.Name.data(), qsizetype(node.Name.size())).append('\0');
    key.append(info.toUtf8()).append('\0');
    key.append(QByteArray::number(icon.cacheKey())).append('/');
    key.append(QByteArray::number(box.rgba())).append('/');
    key.append(QByteArray::number(ToQColor(node.NameColor).rgba())).append('/');
    key.append(QByteArray::number(boxRect.width())).append('/');
    // Drawn at the screen's scale, so that text and icon stay sharp at 2x.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    key.append(QByteArray::number(ratio));
    QPixmap face = ctx.faces.Find(key);
    if (face.isNull() && ctx.faces.AskedBefore(key)) {
        face = QPixmap(boxRect.size() * ratio);
        face.setDevicePixelRatio(ratio);
        QPainter facePainter(&face);
        DrawFace(facePainter, ctx, node, box, info, icon, QRect(QPoint(0, 0), boxRect.size()));
        facePainter.end();
        ctx.faces.Insert(key, face);
    }
    if (!face.isNull()) {
        p.drawPixmap(boxRect.topLeft(), face);
        return;
    }
    DrawFace(p, ctx, node, box, info, icon, boxRect);
}

}  // namespace

void PaintCell(QPainter& p, const CellPaintContext& ctx, int col, int row, const QRect& rect) {
    const int L = rect.left(), T = rect.top();
    const int R = L + rect.width(), B = T + rect.height();
    p.fillRect(rect, ctx.colours.back);
    const int n = At(ctx.grid, col, row);
    if (n == 0) return;

    PaintLines(p, ctx.grid, col, row, L, T, R, B, ctx.colours.line);
    if (col == ctx.grid.SelCol && row == ctx.grid.SelRow) {
        p.fillRect(QRect(QPoint(L + 6, T), QPoint(R - 7, B - 1)), ctx.colours.focus);
    }
    const bool centre = col == kCentreCol && row == kChainRow;
    PaintBox(p, ctx, ctx.nodes.Items[n], centre ? ctx.colours.mainNode : ctx.colours.node,
             QRect(QPoint(L + 7, T + 1), QPoint(R - 8, B - 2)));
}

QFont FontForCellHeight(const QFont& base, int cellHeight) {
    // Every size tried loads a font engine, and a CJK face is costly to load:
    // start from the size the base font's proportions suggest, try only its
    // neighbours, and remember the answer.
    static QHash<QPair<QString, int>, QFont> known;
    const QPair<QString, int> key(base.key(), cellHeight);
    if (auto found = known.constFind(key); found != known.constEnd()) return *found;
    QFont font = base;
    const auto fits = [&](int px) {
        font.setPixelSize(px);
        return QFontMetrics(font).height() <= cellHeight;
    };
    const QFontMetrics baseMetrics(base);
    const int basePx = base.pixelSize() > 0 ? base.pixelSize() : baseMetrics.ascent();
    int px = std::clamp(cellHeight * basePx / std::max(1, baseMetrics.height()), 5, cellHeight);
    if (fits(px)) {
        while (px < cellHeight && fits(px + 1)) ++px;
    } else {
        while (px > 5 && !fits(px - 1)) --px;
        --px;
    }
    font.setPixelSize(std::max(px, 5));
    known.insert(key, font);
    return font;
}

}  // namespace zelvane
