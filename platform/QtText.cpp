/*
 * Converts between GB18030 bytes and QString, using UTF-8 between the two, and turns native
 * file-system path bytes into Qt text with Qt's file-name decoding.
 */
#include "platform/QtText.h"

#include <QFile>

#include "codec/Gb18030.h"

namespace zelvane {

QString GbToQString(std::string_view bytes) {
    const std::string utf8 = Gb18030ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGb(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToGb18030(std::string_view(utf8.constData(), utf8.size()));
}

QString NativePathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace zelvane
