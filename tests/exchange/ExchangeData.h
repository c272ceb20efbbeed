// What the exchange tests share: their sample files and names read as UTF-8.
#pragma once

#include <string>

#include "codec/Gb18030.h"
#include "store/Node.h"

namespace zelvane {

// The folder of sample files written by other programs.
inline const std::string kExchangeData = EXCHANGE_DATA;

inline std::string NameUtf8(const TNodes& map, Word node) {
    return Gb18030ToUtf8(map.Items[node].Name);
}

}  // namespace zelvane
