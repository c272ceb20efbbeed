// Any bytes as a backup folder's note: reading never crashes, and a note
// that reads writes back to a text that reads to the same values.
#include <cstdint>
#include <cstdlib>

#include "store/BackupIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const auto identity = ParseBackupIdentity({reinterpret_cast<const char*>(data), size});
    if (!identity) return 0;
    const auto again = ParseBackupIdentity(FormatBackupIdentity(*identity));
    if (!again || again->path != identity->path || again->device != identity->device ||
        again->inode != identity->inode)
        std::abort();
    return 0;
}
