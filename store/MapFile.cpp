// Reading map files: a map is read whole, and only a file whose length is what
// its records describe is taken for one.
#include "store/MapFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

}  // namespace

std::string WrongLengthText(const std::string& path, std::size_t described, std::size_t actual) {
    return "“" + FullPath(path) + "”不是地图文件：它的文件头和记录共" + std::to_string(described) +
           "字节，文件却有" + std::to_string(actual) + "字节。";
}

std::optional<Word> ReadNodeCount(const std::string& path) {
    try {
        const std::string header = ReadRegularFile(path, 2);
        if (header.size() < 2) return std::nullopt;
        return Word(static_cast<unsigned char>(header[0]) |
                    static_cast<unsigned char>(header[1]) << 8);
    } catch (const FileError&) {
        return std::nullopt;
    }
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
