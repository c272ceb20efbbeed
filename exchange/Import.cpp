#include "exchange/Import.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/MapGraph.h"
#include "exchange/MapJson.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Far beyond any real source; a map as JSON with every text full is ~600 MB.
constexpr std::uintmax_t kMaxOutlineBytes = 64u << 20;
constexpr std::uintmax_t kMaxJsonBytes = 1u << 30;

struct Named {
    const char* name;
    ImportFormat format;
};
constexpr Named kFormats[] = {{"json", ImportFormat::Json},
                              {"opml", ImportFormat::Opml},
                              {"mm", ImportFormat::Mm},
                              {"bookmarks", ImportFormat::Bookmarks},
                              {"folder", ImportFormat::Folder}};

std::string ReadSource(const std::string& path, std::uintmax_t limit) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw ExchangeError("“" + path + "”是文件夹，不是文件");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExchangeError("无法打开“" + path + "”：" + std::strerror(errno));
    auto size = fs::file_size(path, ec);
    if (!ec && size > limit) throw ExchangeError("“" + path + "”太大，无法导入");
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, in.gcount());
        if (bytes.size() > limit) throw ExchangeError("“" + path + "”太大，无法导入");
    }
    if (in.bad()) throw ExchangeError("读取“" + path + "”时出错");
    return bytes;
}

bool EndsWith(const std::string& text, const char* suffix) {
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.size() >= std::strlen(suffix) && lower.ends_with(suffix);
}

ImportGraph ReadGraph(const std::string& path, ImportFormat format,
                      std::vector<std::string>* repairs) {
    ImportGraph graph;
    switch (format) {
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
            graph = ReadBookmarks(ReadSource(path, kMaxOutlineBytes), path);
            break;
        case ImportFormat::Folder:
            graph = ReadFolder(path);
            break;
    }
    if (graph.title.empty()) graph.title = FileTitle(Utf8ToMap(fs::path(path).filename().string()));
    return graph;
}

}  // namespace

ImportFormat ImportFormatNamed(std::string_view name) {
    for (const Named& f : kFormats)
        if (name == f.name) return f.format;
    throw ExchangeError("未知的导入格式“" + std::string(name) +
                        "”（可用：json、opml、mm、bookmarks、folder）");
}

ImportFormat GuessImportFormat(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return ImportFormat::Folder;
    if (EndsWith(path, ".json")) return ImportFormat::Json;
    if (EndsWith(path, ".opml")) return ImportFormat::Opml;
    if (EndsWith(path, ".mm")) return ImportFormat::Mm;
    if (EndsWith(path, ".html") || EndsWith(path, ".htm")) return ImportFormat::Bookmarks;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExchangeError("无法打开“" + path + "”：" + std::strerror(errno));
    char head[1024] = {};
    in.read(head, sizeof head - 1);
    const std::string_view start(head, in.gcount());
    if (start.find("<opml") != std::string_view::npos) return ImportFormat::Opml;
    if (start.find("<map") != std::string_view::npos) return ImportFormat::Mm;
    if (start.find("NETSCAPE-Bookmark") != std::string_view::npos) return ImportFormat::Bookmarks;
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && start[first] == '{') return ImportFormat::Json;
    throw ExchangeError("无法判断“" + path + "”的格式，请用--format指定");
}

ImportOutcome ImportAsNewMap(const std::string& path, ImportFormat format, TNodes& map,
                             double now) {
    ImportOutcome outcome;
    if (format == ImportFormat::Json) {
        auto result = MakeEmptyMap();
        MapFromJson(ReadSource(path, kMaxJsonBytes), path, *result, &outcome.repairs);
        outcome.placed.placed = result->Count;
        outcome.placed.top = result->Root;
        map = std::move(*result);
        return outcome;
    }
    const ImportGraph graph = ReadGraph(path, format, &outcome.repairs);
    auto result = MakeEmptyMap();
    outcome.placed = PlaceAsNewMap(*result, graph, now);
    map = std::move(*result);
    return outcome;
}

ImportOutcome ImportUnder(const std::string& path, ImportFormat format, TNodes& map, Word under,
                          double now) {
    ImportOutcome outcome;
    const ImportGraph graph = ReadGraph(path, format, &outcome.repairs);
    outcome.placed = PlaceUnder(map, under, graph, now);
    return outcome;
}

std::string ImportReportText(const ImportOutcome& outcome) {
    std::string text = PlaceReportText(outcome.placed);
    for (const std::string& repair : outcome.repairs) text += "\n" + repair;
    return text;
}

}  // namespace zelvane
