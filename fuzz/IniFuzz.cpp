// Any file text: reading every key never crashes, and a write keeps what the
// other keys read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/IniFile.h"
#include "settings/IniText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const char* sections[] = {"\xB3\xA3\xB9\xE6", "\xBD\xE7\xC3\xE6", "a", ""};
    const char* keys[] = {"FileName", "HotKey", "x", ""};
    for (const char* section : sections)
        for (const char* key : keys) {
            auto value = FindIniValue(text, section, key);
            std::int32_t number;
            if (value) ParseIniInteger(*value, number);
        }
    const std::string written = SetIniValue(text, "fuzz", "key", "value");
    auto back = FindIniValue(written, "fuzz", "key");
    if (!back || *back != "value") std::abort();
    // Keys of other sections read the same after the write.
    for (const char* key : keys)
        if (FindIniValue(text, sections[0], key) != FindIniValue(written, sections[0], key))
            std::abort();
    return 0;
}
