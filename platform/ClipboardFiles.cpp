/*
 * Collects the local file paths a file manager put on the clipboard, as GB18030 strings.
 * AppendMimeDataFiles reads text/uri-list through urls() and falls back to the GNOME format only
 * when that yields nothing. GetClipboardFiles applies it to the clipboard's current data.
 */
#include "platform/ClipboardFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/QtText.h"

namespace zelvane {
namespace {

// GNOME file managers: "copy" or "cut", then one URL a line.
QList<QUrl> GnomeCopiedFiles(const QMimeData* data) {
    QList<QUrl> urls;
    const QList<QByteArray> lines = data->data("x-special/gnome-copied-files").split('\n');
    // Starting at 1 skips the "copy" or "cut" line; blank lines are dropped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty()) urls.append(QUrl::fromEncoded(line));
    }
    return urls;
}

}  // namespace

void AppendMimeDataFiles(const QMimeData* data, std::vector<std::string>& list) {
    if (!data) return;
    QList<QUrl> urls = data->urls();  // text/uri-list
    if (urls.isEmpty() && data->hasFormat("x-special/gnome-copied-files"))
        urls = GnomeCopiedFiles(data);
    // Non-file URLs and empty paths are skipped; order and duplicates are kept.
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            list.push_back(QStringToGb(url.toLocalFile()));
}

void GetClipboardFiles(std::vector<std::string>& list) {
    AppendMimeDataFiles(QGuiApplication::clipboard()->mimeData(), list);
}

}  // namespace zelvane
