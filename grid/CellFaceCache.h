// The inside of a node's box (its colour, name, second line and icon) drawn
// once into a picture and reused while none of what it shows has changed.
// Blending anti-aliased text is most of a cell's cost, and the grid repaints
// on every mouse move.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QSet>

namespace zelvane {

class CellFaceCache {
public:
    // The picture for `key`, or a null pixmap when it has yet to be drawn.
    QPixmap Find(const QByteArray& key) const { return faces_.value(key); }
    // Whether a face missing from the cache should be drawn into a picture
    // now: only when it was asked for before. A face shown once is drawn
    // straight onto the screen, so the first paint after a start or a
    // relayout allocates no picture per box.
    bool AskedBefore(const QByteArray& key);
    void Insert(const QByteArray& key, const QPixmap& face);

private:
    static constexpr int kMaxFaces = 2048;  // a full grid several times over
    QHash<QByteArray, QPixmap> faces_;
    QSet<QByteArray> askedOnce_;
};

}  // namespace zelvane
