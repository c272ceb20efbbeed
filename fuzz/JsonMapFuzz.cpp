// Any text as a JSON map: refused with ExchangeError, or read into a map that
// writes back to JSON and reads again to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "exchange/ExchangeError.h"
#include "exchange/MapJson.h"
#include "store/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    static auto first = MakeEmptyMap();
    static auto second = MakeEmptyMap();
    try {
        MapFromJson({reinterpret_cast<const char*>(data), size}, "fuzz", *first, nullptr);
    } catch (const ExchangeError&) {
        return 0;
    }
    std::vector<std::string> repairs;
    MapFromJson(MapToJson(*first), "fuzz", *second, &repairs);
    if (!repairs.empty() || SerializeMap(*first, "fuzz") != SerializeMap(*second, "fuzz"))
        std::abort();
    return 0;
}
