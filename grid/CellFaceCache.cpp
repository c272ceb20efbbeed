#include "grid/CellFaceCache.h"

namespace zelvane {

bool CellFaceCache::AskedBefore(const QByteArray& key) {
    if (askedOnce_.remove(key)) return true;
    if (askedOnce_.size() >= kMaxFaces) askedOnce_.clear();
    askedOnce_.insert(key);
    return false;
}

void CellFaceCache::Insert(const QByteArray& key, const QPixmap& face) {
    // Keys name everything drawn, so an entry is never wrong, only unused.
    if (faces_.size() >= kMaxFaces) faces_.clear();
    faces_.insert(key, face);
}

}  // namespace zelvane
