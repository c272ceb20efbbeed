// Any bytes: decoding never crashes; valid GB18030 survives a round trip
// through UTF-8 as text, and escaped decoding never grows the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/Gb18030.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = Gb18030ToUtf8(bytes);
    const std::u32string escaped = DecodeGb18030(bytes, true);
    if (escaped.size() > bytes.size()) std::abort();
    // Valid text survives storing again. (Not always as the same bytes: a few
    // characters have two GB18030 forms, and iconv writes the newer one.)
    if (IsValidGb18030(bytes) && Gb18030ToUtf8(Utf8ToGb18030(utf8)) != utf8) std::abort();
    // Whatever UTF-8 comes back, encoding it gives valid GB18030.
    if (!IsValidGb18030(Utf8ToGb18030(utf8))) std::abort();
    return 0;
}
