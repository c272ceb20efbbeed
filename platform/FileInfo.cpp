#include "platform/FileInfo.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include "platform/QtText.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

constexpr qsizetype kMaxTypeName = 79;

// The grid asks on every repaint: remember each file's type while the file
// is unchanged, so that its content is read at most once.
struct CachedType {
    QDateTime modified;
    qint64 size;
    QString mimeName;
};

QHash<QString, CachedType>& TypeCache() {
    static QHash<QString, CachedType> cache;
    return cache;
}

// The file's info and MIME type; false for empty, missing and web-address paths.
bool Lookup(std::string_view path, QFileInfo& info, QMimeType& type) {
    if (path.empty() || IsWebAddress(path)) return false;
    info = QFileInfo(GbToQString(path));
    if (!info.exists()) return false;
    static QMimeDatabase db;
    auto& cache = TypeCache();
    const QString key = info.absoluteFilePath();
    auto it = cache.constFind(key);
    if (it != cache.constEnd() && it->modified == info.lastModified() && it->size == info.size()) {
        type = db.mimeTypeForName(it->mimeName);
        if (type.isValid()) return true;
    }
    type = db.mimeTypeForFile(info);
    if (cache.size() > 4096) cache.clear();
    cache.insert(key, {info.lastModified(), info.size(), type.name()});
    return true;
}

}  // namespace

QIcon GetFileIcon(std::string_view path) {
    QFileInfo info;
    QMimeType type;
    if (!Lookup(path, info, type)) return {};
    static QHash<QString, QIcon> byType;
    auto it = byType.constFind(type.name());
    if (it != byType.constEnd()) return *it;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) {
        static QFileIconProvider provider;
        icon = provider.icon(info);
    }
    byType.insert(type.name(), icon);
    return icon;
}

QString GetFileTypeName(std::string_view path) {
    QFileInfo info;
    QMimeType type;
    if (!Lookup(path, info, type)) return {};
    QString name = type.comment();
    if (name.isEmpty()) name = type.name();
    return name.left(kMaxTypeName);
}

}  // namespace zelvane
