// export, import, check --attachments and relink.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "exchange/Attachments.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"
#include "store/MapFile.h"
#include "tools/MapGenerator.h"
#include "tools/map/Commands.h"
#include "tools/map/Text.h"

namespace zelvane::maptool {
namespace {

namespace fs = std::filesystem;

// `--base` when given; else beside the map, then the working folder, as the
// program looks.
Folders LookupFolders(const std::string& mapFile, const std::string& base) {
    std::error_code ec;
    // Resolves a path against the working folder and removes "." and ".." parts before converting
    // it with FromNativePath.
    auto absolute = [&ec](const std::string& path) {
        return FromNativePath(fs::absolute(path, ec).lexically_normal().string());
    };
    // With --base, only that one folder is searched.
    if (!base.empty()) return {absolute(base)};
    return AttachmentFolders(absolute(mapFile), absolute("."), {});
}

// Writes beside the target and renames, so a failed write leaves no half file.
void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary name is the target plus ".part" and the process id, for example
    // "map.json.part4242". It sits in the target's folder, and two processes never share it.
    const std::string temp = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw ExchangeError("无法创建“" + path + "”：" + std::strerror(errno));
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing before the check catches write errors the buffer would otherwise postpone; the
        // temporary file is then removed so nothing is left behind.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw ExchangeError("无法写入“" + path + "”：" + std::strerror(errno));
        }
    }
    // The stream was closed when the block above ended, so every byte is in the temporary file
    // before the rename.
    std::error_code ec;
    // The rename replaces any file already at `path`; on failure the temporary file is removed and
    // the target is left as it was.
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw ExchangeError("无法写入“" + path + "”：" + ec.message());
    }
}

// For example, node 12 gives "节点12“name”：" followed by its attachment, both passed through
// DisplayText.
std::string NodeLine(const TNodes& map, Word node) {
    return "节点" + std::to_string(node) + "“" + DisplayText(map.Items[node].Name) + "”：" +
           DisplayText(map.Items[node].Attach);
}

}  // namespace

int Export(const std::string& file, const std::string& format, const std::string& out) {
    // The format name is resolved before the map is loaded.
    const ExportFormat chosen = ExportFormatNamed(format);
    auto map = MakeEmptyMap();
    LoadMapFile(*map, file);
    const std::string bytes = ExportMap(*map, chosen);
    // An empty output or "-" sends the bytes to standard output and writes no file.
    if (out.empty() || out == "-")
        std::cout << bytes;
    else
        WriteFile(out, bytes);
    return 0;
}

int Import(const std::string& source, const std::string& format, const std::string& out,
           const std::string& into, int under) {
    // Needs -o or --into; --into also needs an --under of 0 or more.
    if (out.empty() && into.empty())
        throw ExchangeError("请用-o指定新地图，或用--into和--under指定已有地图的节点");
    if (!into.empty() && under < 0) throw ExchangeError("--into需要--under指定节点");
    const ImportFormat chosen =
        format.empty() ? GuessImportFormat(source) : ImportFormatNamed(format);
    auto map = MakeEmptyMap();
    ImportOutcome outcome;
    // When `out` is empty, the check above means `into` was given, so `known` has been filled by
    // LoadMapFile before SaveChecked uses it.
    KnownFile known;  // the map read, written back only while unchanged
    if (into.empty()) {
        outcome = ImportAsNewMap(source, chosen, *map, NowNodeTime());
    } else {
        LoadMapFile(*map, into, nullptr, &known);
        outcome = ImportUnder(source, chosen, *map, Word(under), NowNodeTime());
    }
    // With both -o and --into, the result goes to `out` and the file named by --into is not
    // written.
    if (out.empty())
        SaveChecked(*map, known);
    else
        SaveNew(*map, out);
    std::cout << ImportReportText(outcome) << "\n";
    return 0;
}

int GenerateExtreme(const std::string& out, unsigned seed) {
    // Written through SaveNew, so a file already at `out` goes to the backups first.
    SaveNew(*MakeExtremeMap(seed), out);
    return 0;
}

int CheckAttachments(const std::string& file, const std::string& base) {
    auto map = MakeEmptyMap();
    LoadMapFile(*map, file);
    const std::vector<Word> missing = MissingAttachments(*map, LookupFolders(file, base));
    for (Word node : missing) std::cout << NodeLine(*map, node) << "\n";
    std::cout << (missing.empty() ? "所有附件都在。"
                                  : "有" + std::to_string(missing.size()) + "个节点的附件不存在。")
              << "\n";
    // Exit 1 when any attachment is missing, 0 when all are present.
    return missing.empty() ? 0 : 1;
}

int RelinkMap(const std::string& file, const std::string& folder, const std::string& base,
              const std::string& out) {
    std::error_code ec;
    // The folder is checked before the map is read.
    if (!fs::is_directory(folder, ec)) throw ExchangeError("“" + folder + "”不是文件夹");
    auto map = MakeEmptyMap();
    KnownFile known;
    LoadMapFile(*map, file, nullptr, &known);
    const Folders from = LookupFolders(file, base);
    // Only attachments missing from the lookup folders are searched for in `folder`.
    const RelinkSearch search = SearchMoved(*map, MissingAttachments(*map, from), folder, from);
    // Relinks are applied before anything is printed, so the "found" lines show the map as
    // relinked.
    ApplyRelinks(*map, search.found);
    for (const zelvane::Relink& relink : search.found)
        std::cout << "找到：" << NodeLine(*map, relink.node) << "\n";
    for (Word node : search.ambiguous)
        std::cout << "有多个同名文件：" << NodeLine(*map, node) << "\n";
    for (Word node : search.notFound) std::cout << "未找到：" << NodeLine(*map, node) << "\n";
    // With -o the map is always written; without it, it is written back only when something was
    // relinked.
    if (!out.empty())
        SaveNew(*map, out);
    else if (!search.found.empty())
        SaveChecked(*map, known);
    std::cout << "重新链接了" << search.found.size() << "个附件。\n";
    // Exit 1 when any attachment stayed ambiguous or unfound, even if others were relinked.
    return search.ambiguous.empty() && search.notFound.empty() ? 0 : 1;
}

}  // namespace zelvane::maptool
