// Map strings in tests, written as UTF-8 in the source.
#pragma once

#include <string>

#include "codec/Gb18030.h"

namespace zelvane {

inline std::string Gb(const char* utf8) { return Utf8ToGb18030(utf8); }

}  // namespace zelvane
