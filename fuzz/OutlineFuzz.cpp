// Any bytes as OPML and as a FreeMind/Freeplane map: refused with
// ExchangeError, or placed into a sound map.
#include <cstdint>

#include "exchange/ExchangeError.h"
#include "exchange/Import.h"
#include "fuzz/ImportedMapCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto* read : {&ReadOpml, &ReadMindMap}) {
        try {
            fuzzing::CheckPlaced(read(text, "fuzz"));
        } catch (const ExchangeError&) {
        }
    }
    return 0;
}
