/*
 * Shared steps of the export and import commands: naming a file by format, asking before replacing
 * it, writing all or nothing, and turning a picture into PNG bytes.
 */
#include "dialogs/ExchangeFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

#include "dialogs/EditorHost.h"
#include "dialogs/Prompts.h"

namespace zelvane {

QString WithSuffix(const QString& file, const QString& suffix, bool replaceKnown) {
    static const QStringList known = {QStringLiteral("json"), QStringLiteral("opml"),
                                      QStringLiteral("mm"),   QStringLiteral("md"),
                                      QStringLiteral("dot"),  QStringLiteral("svg"),
                                      QStringLiteral("png"),  QStringLiteral("zelv")};
    const QFileInfo info(file);
    const QString old = info.suffix();
    // Examples with suffix "json": "map" becomes "map.json", "map.JSON" stays, "map.opml" becomes
    // "map.json" only with replaceKnown, and "map.txt" always stays.
    if (old.compare(suffix, Qt::CaseInsensitive) == 0) return file;
    // A file name starting with a dot gets the extension appended rather than losing what
    // QFileInfo reads as its suffix.
    if (old.isEmpty() || info.fileName().startsWith(u'.')) return file + u'.' + suffix;
    if (replaceKnown && known.contains(old, Qt::CaseInsensitive))
        return file.left(file.size() - old.size()) + suffix;
    return file;
}

bool MayReplace(EditorHost& host, const QString& caption, const QString& file) {
    if (!QFileInfo::exists(file)) return true;
    // Only index 0, the single extra "替换" button, counts as yes; any other answer leaves the file
    // alone.
    return host.Ask().Choose(caption, QStringLiteral("“%1”已经存在，要替换它吗？").arg(file),
                             {QStringLiteral("替换")}) == 0;
}

void WriteWhole(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a short
    // write or a failed commit leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw std::runtime_error(
            QStringLiteral("无法写入“%1”：%2").arg(file, out.errorString()).toStdString());
    }
}

QByteArray PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        throw std::runtime_error("无法生成网格的图片");
    return bytes;
}

}  // namespace zelvane
