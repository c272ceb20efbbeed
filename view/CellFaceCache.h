// The inside of a node's box (its colour, name, second line and icon) drawn
// once into a picture and reused while none of what it shows has changed.
// Blending anti-aliased text is most of a cell's cost, and the grid repaints
// on every mouse move.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>

namespace zelvane {

class CellFaceCache {
public:
    // The picture for `key`, or a null pixmap when it has yet to be drawn.
    QPixmap Find(const QByteArray& key) const { return faces_.value(key); }
    void Insert(const QByteArray& key, const QPixmap& face);

private:
    static constexpr int kMaxFaces = 2048;  // a full grid several times over
    QHash<QByteArray, QPixmap> faces_;
};

}  // namespace zelvane
