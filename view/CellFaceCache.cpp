#include "view/CellFaceCache.h"

namespace zelvane {

void CellFaceCache::Insert(const QByteArray& key, const QPixmap& face) {
    // Keys name everything drawn, so an entry is never wrong, only unused.
    if (faces_.size() >= kMaxFaces) faces_.clear();
    faces_.insert(key, face);
}

}  // namespace zelvane
