// Any bytes as the notice left for the next start: what is shown is at most
// kMaxNoticeBytes of text, and showing it again changes nothing.
#include <cstdint>
#include <cstdlib>

#include "store/SessionNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const std::string shown = CleanNotice({reinterpret_cast<const char*>(data), size});
    if (shown.size() > kMaxNoticeBytes || CleanNotice(shown) != shown) std::abort();
    return 0;
}
