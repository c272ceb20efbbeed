// Map strings (GB18030 bytes) <-> Qt text, at the view boundary.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zelvane {

QString GbToQString(std::string_view bytes);
std::string QStringToGb(const QString& text);

}  // namespace zelvane
