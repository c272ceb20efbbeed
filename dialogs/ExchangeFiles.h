// What the export and import commands share about the files they write.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zelvane {

class EditorHost;

// `file` with the extension `suffix`: added when it has none; with
// `replaceKnown`, also put in place of another format's extension.
QString WithSuffix(const QString& file, const QString& suffix, bool replaceKnown);

// True when `file` does not exist or the user agreed to replace it.
bool MayReplace(EditorHost& host, const QString& caption, const QString& file);

// Writes the file whole or not at all (the old file stays on failure);
// throws std::runtime_error naming the file and the reason.
void WriteWhole(const QString& file, const QByteArray& bytes);

// The picture as a PNG file's bytes; throws when there is none.
QByteArray PngBytes(const QImage& picture);

// The wait cursor while a long read, search or layout runs.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zelvane
