// Reading map files: a map is read whole, and only a file whose length is what
// its records describe is taken for one.
#include "store/MapFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "store/FileError.h"
#include "store/MapLayout.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

// The largest file a map can be: 1024 records with four full strings each.
constexpr std::size_t kMaxMapBytes =
    layout::kHeaderSize +
    kSlotCount * (layout::kRecordSizeWithoutText + 4 * layout::kMaxStringBytes);
// Any real map is smaller; a larger file is first read this far only, which
// is enough to refuse a disk image or video without reading it all.
constexpr std::size_t kFirstReadBytes = 16u << 20;

// The file's bytes. The buffer is left uninitialised: filling 400 KB with
// zeros first costs as much as reading them.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, capacity = 0;
    bool ended = false;  // the end of the file was reached
    std::string_view view() const { return {data.get(), size}; }
};

// Reads on until the end of the file or `limit` bytes.
void ReadOn(int fd, FileBytes& bytes, std::size_t sizeHint, std::size_t limit,
            const std::string& path) {
    while (!bytes.ended && bytes.size < limit) {
        if (bytes.size == bytes.capacity) {  // first read, a file that grew, or one without a size
            std::size_t larger =
                std::min(limit, std::max({sizeHint + 1, 2 * bytes.capacity, std::size_t(65536)}));
            std::unique_ptr<char[]> grown(new char[larger]);
            if (bytes.size) std::memcpy(grown.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(grown);
            bytes.capacity = larger;
        }
        ssize_t got = ::read(fd, bytes.data.get() + bytes.size, bytes.capacity - bytes.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(FileErrorText("Cannot read file", path, std::strerror(errno)));
        if (got == 0) bytes.ended = true;
        bytes.size += got;
    }
}

}  // namespace

std::string WrongLengthText(const std::string& path, std::size_t described, std::size_t actual) {
    return "“" + FullPath(path) + "”不是地图文件：它的文件头和记录共" + std::to_string(described) +
           "字节，文件却有" + std::to_string(actual) + "字节。";
}

void LoadMapFile(TNodes& nodes, const std::string& path, LoadReport* report, KnownFile* read) {
    OpenedFile file = OpenRegularFile(path);
    const std::size_t fileSize = static_cast<std::size_t>(file.st.st_size);
    FileBytes bytes;
    ReadOn(file.fd.get(), bytes, std::min(fileSize, kFirstReadBytes), kFirstReadBytes, path);
    if (!bytes.ended) {
        // Longer than any real map: refuse it by what its first bytes describe
        // when they describe less than the whole, else read on to the limit.
        const std::size_t described = MapLengthFromRecords(bytes.view());
        const std::size_t actual = std::max(fileSize, bytes.size);
        if (described != 0 && described < actual)
            throw MapFormatError(WrongLengthText(path, described, actual));
        ReadOn(file.fd.get(), bytes, std::min(fileSize, kMaxMapBytes), kMaxMapBytes + 1, path);
        if (!bytes.ended)
            throw MapFormatError("“" + FullPath(path) + "”不是地图文件：它有" +
                                 std::to_string(actual) + "字节，超过地图文件的上限" +
                                 std::to_string(kMaxMapBytes) + "字节。");
    }
    ParseMap(bytes.view(), path, nodes, report);
    if (read) *read = {path, StampOf(file.st), ContentHash(bytes.view())};
}

}  // namespace zelvane
