// Any bytes as a browser's bookmarks file: refused with ExchangeError, or
// placed into a sound map.
#include <cstdint>

#include "exchange/ExchangeError.h"
#include "exchange/Import.h"
#include "fuzz/ImportedMapCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    try {
        fuzzing::CheckPlaced(ReadBookmarks({reinterpret_cast<const char*>(data), size}, "fuzz"));
    } catch (const zelvane::ExchangeError&) {
    }
    return 0;
}
