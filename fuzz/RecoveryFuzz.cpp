// Any bytes as a recovery copy's note: reading never crashes, and a note that
// reads writes back to a text that reads to the same values.
#include <cstdint>
#include <cstdlib>

#include "store/RecoveryInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const auto info = ParseRecoveryInfo({reinterpret_cast<const char*>(data), size});
    if (!info) return 0;
    const auto again = ParseRecoveryInfo(FormatRecoveryInfo(*info));
    if (!again || again->name != info->name || again->path != info->path ||
        again->madeByNew != info->madeByNew || (info->inode && (again->device != info->device ||
                                                                 again->inode != info->inode)))
        std::abort();
    return 0;
}
