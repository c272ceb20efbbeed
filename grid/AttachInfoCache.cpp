#include "grid/AttachInfoCache.h"

#include <QGuiApplication>

#include "platform/FileInfo.h"
#include "settings/AttachmentPlace.h"

namespace zelvane {

AttachInfoCache::AttachInfoCache(Lookup lookup, qint64 maxAgeMs)
    : lookup_(lookup), maxAgeMs_(maxAgeMs) {
    clock_.start();
}

const AttachInfo& AttachInfoCache::Get(const std::string& attach) {
    const qint64 now = clock_.elapsed();
    auto it = entries_.find(attach);
    if (it == entries_.end()) {
        it = entries_.emplace(attach, Entry{lookup_(ResolveAttachment(attach, folders_)), now})
                 .first;
    } else if (now - it->second.born > maxAgeMs_) {
        // A file may have appeared or gone since: ask again.
        it->second = Entry{lookup_(ResolveAttachment(attach, folders_)), now};
    }
    return it->second.info;
}

AttachInfo AttachInfoCache::AskShell(const std::string& attach) {
    AttachInfo info;
    const QIcon icon = GetFileIcon(attach);
    // At the screen's scale: the theme's 64-pixel picture on a screen scaled by 2.
    if (!icon.isNull()) info.icon = icon.pixmap(QSize(32, 32), qApp->devicePixelRatio());
    info.typeName = GetFileTypeName(attach);
    return info;
}

}  // namespace zelvane
