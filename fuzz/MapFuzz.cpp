// Any bytes: loading never crashes, and a map that loads saves and loads back
// to exactly the same bytes with nothing left to repair.
#include <cstdint>
#include <cstdlib>

#include "store/FileError.h"
#include "store/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    static auto first = MakeEmptyMap();
    static auto second = MakeEmptyMap();
    try {
        ParseMap({reinterpret_cast<const char*>(data), size}, "fuzz", *first, nullptr);
    } catch (const MapFormatError&) {
        return 0;
    }
    const std::string saved = SerializeMap(*first, "fuzz");
    LoadReport report;
    ParseMap(saved, "fuzz", *second, &report);
    if (!report.repairs.empty() || SerializeMap(*second, "fuzz") != saved) std::abort();
    return 0;
}
