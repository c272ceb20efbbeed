/*
 * Names or guesses an import format, reads the source under a per-format size limit, turns it into
 * an ImportGraph and places that either as a new map or under a node. A JSON import into a new map
 * skips the graph and keeps the parsed map itself. Sources are opened without blocking, refused
 * unless they are regular files, and only then read. In both entry points the target map is
 * changed only after reading and parsing have succeeded.
 */
#include "exchange/Import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/MapGraph.h"
#include "exchange/MapJson.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Far beyond any real source; a map as JSON with every text full is ~600 MB.
// XML is read into a tree several times its size, bookmarks tag by tag.
constexpr std::uintmax_t kMaxOutlineBytes = 16u << 20;
// 64 MiB for bookmark HTML, which is tokenised rather than built into a tree.
constexpr std::uintmax_t kMaxBookmarksBytes = 64u << 20;
// 1 GiB for JSON.
constexpr std::uintmax_t kMaxJsonBytes = 1u << 30;

struct NamedImport {
    const char* name;
    ImportFormat format;
};
constexpr NamedImport kImportFormats[] = {{"json", ImportFormat::Json},
                              {"opml", ImportFormat::Opml},
                              {"mm", ImportFormat::Mm},
                              {"bookmarks", ImportFormat::Bookmarks},
                              {"folder", ImportFormat::Folder}};

// Why a file of this type is no source to read ("" for a regular file).
std::string NotRegular(mode_t mode) {
    // Empty only for a regular file; any other type gets its own reason.
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "是文件夹，不是文件";
    if (S_ISFIFO(mode)) return "是命名管道，不是普通文件";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "是设备，不是普通文件";
    if (S_ISSOCK(mode)) return "是套接字，不是普通文件";
    return "不是普通文件";
}

// A source open for reading, refused at once when it is no regular file: a
// pipe or a device could block or never end.
class Source {
public:
    // path_ refers to the caller's string, so a Source must not outlive the path it was given.
    explicit Source(const std::string& path) : path_(path) {
        // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw ExchangeError("无法打开“" + path + "”：" + std::strerror(errno));
        // errno is saved before close, which may change it.
        if (::fstat(fd_, &st_) != 0) {
            const int error = errno;
            ::close(fd_);
            throw ExchangeError("无法打开“" + path + "”：" + std::strerror(error));
        }
        if (const std::string reason = NotRegular(st_.st_mode); !reason.empty()) {
            ::close(fd_);
            throw ExchangeError("“" + path + "”" + reason);
        }
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    ~Source() { ::close(fd_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Up to `limit` bytes; past it ExchangeError, or with `cut` the first `limit`.
    std::string Read(std::uintmax_t limit, bool cut = false) {
        // limit >> 20 gives whole MiB: 16u << 20 shows as 16.
        const std::string tooLarge = "“" + path_ + "”太大，无法导入（最多" +
                                     std::to_string(limit >> 20) + " MiB）";
        // The size from fstat refuses a large file before any read; the loop checks again because
        // the file can grow while it is being read.
        if (!cut && std::uintmax_t(st_.st_size) > limit) throw ExchangeError(tooLarge);
        std::string bytes;
        bytes.reserve(std::size_t(std::min<std::uintmax_t>(std::uintmax_t(st_.st_size), limit)));
        char buffer[65536];
        while (bytes.size() <= limit) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ExchangeError("读取“" + path_ + "”时出错：" + std::strerror(errno));
            if (got == 0) return bytes;
            // With limit 1023 and cut set, a first read of 4096 bytes appends just 1023 and stops.
            if (bytes.size() + std::size_t(got) > limit) {
                if (!cut) throw ExchangeError(tooLarge);
                bytes.append(buffer, std::size_t(limit - bytes.size()));
                return bytes;
            }
            bytes.append(buffer, std::size_t(got));
        }
        return bytes;
    }

private:
    const std::string& path_;
    int fd_ = -1;
    struct stat st_ {};
};

std::string ReadSource(const std::string& path, std::uintmax_t limit) {
    return Source(path).Read(limit);
}

// The suffix test ignores case, so "MAP.OPML" counts as ".opml".
bool EndsWith(const std::string& text, const char* suffix) {
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.size() >= std::strlen(suffix) && lower.ends_with(suffix);
}

ImportGraph ReadGraph(const std::string& path, ImportFormat format,
                      std::vector<std::string>* repairs) {
    ImportGraph graph;
    switch (format) {
        // JSON is parsed into a map, then turned into a graph like the other formats.
        case ImportFormat::Json: {
            auto map = MakeEmptyMap();
            MapFromJson(ReadSource(path, kMaxJsonBytes), path, *map, repairs);
            graph = GraphFromMap(*map);
            break;
        }
        case ImportFormat::Opml:
            graph = ReadOpml(ReadSource(path, kMaxOutlineBytes), path);
            break;
        case ImportFormat::Mm:
            graph = ReadMindMap(ReadSource(path, kMaxOutlineBytes), path);
            break;
        case ImportFormat::Bookmarks:
            graph = ReadBookmarks(ReadSource(path, kMaxBookmarksBytes), path);
            break;
        case ImportFormat::Folder:
            graph = ReadFolder(path);
            break;
    }
    // A source that gives no title takes its file name, through FileTitle.
    if (graph.title.empty()) graph.title = FileTitle(Utf8ToMap(fs::path(path).filename().string()));
    return graph;
}

}  // namespace

ImportFormat ImportFormatNamed(std::string_view name) {
    for (const NamedImport& f : kImportFormats)
        if (name == f.name) return f.format;
    throw ExchangeError("未知的导入格式“" + std::string(name) +
                        "”（可用：json、opml、mm、bookmarks、folder）");
}

// A folder is recognised first, then the extension, then the first 1023 bytes; the first match
// wins.
ImportFormat GuessImportFormat(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return ImportFormat::Folder;
    if (EndsWith(path, ".json")) return ImportFormat::Json;
    if (EndsWith(path, ".opml")) return ImportFormat::Opml;
    if (EndsWith(path, ".mm")) return ImportFormat::Mm;
    if (EndsWith(path, ".html") || EndsWith(path, ".htm")) return ImportFormat::Bookmarks;
    // Source throws here for a pipe, device or socket, so a guess never blocks on one.
    const std::string head = Source(path).Read(1023, true);
    const std::string_view start(head);
    if (start.find("<opml") != std::string_view::npos) return ImportFormat::Opml;
    if (start.find("<map") != std::string_view::npos) return ImportFormat::Mm;
    if (start.find("NETSCAPE-Bookmark") != std::string_view::npos) return ImportFormat::Bookmarks;
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    // JSON is recognised only by a '{' as the first non-space byte.
    if (first != std::string_view::npos && start[first] == '{') return ImportFormat::Json;
    throw ExchangeError("无法判断“" + path + "”的格式，请用--format指定");
}

ImportOutcome ImportAsNewMap(const std::string& path, ImportFormat format, TNodes& map,
                             double now) {
    ImportOutcome outcome;
    // JSON goes straight into the new map, keeping its nodes rather than rebuilding them from a
    // graph.
    if (format == ImportFormat::Json) {
        auto result = MakeEmptyMap();
        MapFromJson(ReadSource(path, kMaxJsonBytes), path, *result, &outcome.repairs);
        outcome.placed.placed = result->Count;
        outcome.placed.top = result->Root;
        // The map is replaced only after parsing succeeds; a throw leaves it as it was.
        map = std::move(*result);
        return outcome;
    }
    const ImportGraph graph = ReadGraph(path, format, &outcome.repairs);
    auto result = MakeEmptyMap();
    outcome.placed = PlaceAsNewMap(*result, graph, now);
    map = std::move(*result);
    return outcome;
}

// The whole graph is read before the map is touched, so a failed read changes nothing.
ImportOutcome ImportUnder(const std::string& path, ImportFormat format, TNodes& map, Word under,
                          double now) {
    ImportOutcome outcome;
    const ImportGraph graph = ReadGraph(path, format, &outcome.repairs);
    outcome.placed = PlaceUnder(map, under, graph, now);
    return outcome;
}

std::string ImportReportText(const ImportOutcome& outcome) {
    std::string text = PlaceReportText(outcome.placed);
    // Each repair follows the placement report on a line of its own.
    for (const std::string& repair : outcome.repairs) text += "\n" + repair;
    return text;
}

}  // namespace zelvane
