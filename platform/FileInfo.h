// The shell's icon and type name for an attachment path (GB18030 bytes).
#pragma once

#include <QIcon>
#include <QString>
#include <string_view>

namespace zelvane {

// Null icon for an empty, missing or web-address path.
QIcon GetFileIcon(std::string_view path);

// The type's description in the user's language, at most 79 characters;
// empty for an empty, missing or web-address path.
QString GetFileTypeName(std::string_view path);

}  // namespace zelvane
