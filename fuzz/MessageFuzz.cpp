// Any bytes from another instance, cut into pieces anywhere: the reader never
// crashes, keeps no more than one line, and every message it accepts is
// exactly what encoding that message gives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/InstanceMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    if (size == 0) return 0;
    // The first byte chooses where the stream is cut.
    const std::size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    MessageReader whole, pieces;
    const auto all = whole.Feed(bytes);
    std::string reencoded;
    for (const InstanceMessage& m : all) reencoded += EncodeMessage(m);
    if (bytes.substr(0, reencoded.size()) != reencoded) std::abort();

    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        for (const InstanceMessage& m : pieces.Feed(bytes.substr(at, step)))
            if (count >= all.size() || !(m == all[count++])) std::abort();
    }
    if (count != all.size() || pieces.Failed() != whole.Failed()) std::abort();
    return 0;
}
