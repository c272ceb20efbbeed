// Map strings (GB18030 bytes) <-> Qt text, at the view boundary.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zelvane {

QString GbToQString(std::string_view bytes);
std::string QStringToGb(const QString& text);

// A path as the file system holds it (bytes in the locale's encoding), shown as Qt text.
QString NativePathText(const std::string& path);

}  // namespace zelvane
