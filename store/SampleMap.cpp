/*
 * Builds a small demonstration map in memory and writes it to disk with the folder and text file
 * its attachment nodes point at. MakeSampleMap adds nodes one after another through AddNode, sets
 * notes, a web address and attachment paths, then links them as fathers and sons. WriteSampleMap
 * makes the folders and the text file first and saves the map last. EnsureSampleMap writes the
 * sample only when no file of its name exists yet.
 */
#include "store/SampleMap.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "codec/Gb18030.h"
#include "store/FileError.h"
#include "store/LinkList.h"
#include "store/Links.h"
#include "store/MapFile.h"

namespace zelvane {
namespace fs = std::filesystem;
namespace {

// AddLink reports its warnings here, and they are dropped, so building the sample shows nothing to
// the user.
struct QuietNotifier : Notifier {
    void Warning(std::string_view) override {}
};

constexpr double kSampleTime = 46371.5;  // 2026-12-15 12:00

// Count is raised first and its new value is the node's slot, so each call fills the slot just
// after the previous node; the UTF-8 name is stored converted to GB18030.
Word AddNode(TNodes& map, const char* utf8Name, double time = kSampleTime) {
    Word i = ++map.Count;
    map.Items[i].Name = Utf8ToGb18030(utf8Name);
    map.Items[i].Time = time;
    return i;
}

void MakeFolders(const fs::path& folder) {
    // Existing folders are no error; only a real failure becomes a FileError naming the folder and
    // the reason.
    if (folder.empty()) return;  // a bare file name: the working folder
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(FileErrorText("Cannot create folder", folder.string(), ec.message()));
}

}  // namespace

std::unique_ptr<TNodes> MakeSampleMap(const std::string& dataDir) {
    auto map = MakeEmptyMap();
    QuietNotifier quiet;
    Word root = AddNode(*map, "我的地图");
    map->Root = root;
    map->Items[root].Note =
        Utf8ToGb18030("这是示例地图的根节点。左键单击节点转到该节点，单击节点右侧运行附件。");
    Word web = AddNode(*map, "Debian 网站");
    map->Items[web].IsUrl = true;
    map->Items[web].Attach = "https://www.debian.org/";
    map->Items[web].Note = Utf8ToGb18030("网址节点：单击右侧打开网页。");
    Word folder = AddNode(*map, "示例文件夹");
    // Built from the same dataDir as the folder WriteSampleMap creates, so the attachment leads to
    // that folder.
    map->Items[folder].Attach = Utf8ToGb18030(dataDir + "/示例文件夹");
    map->Items[folder].Note = Utf8ToGb18030("文件夹节点：单击右侧打开文件夹。");
    Word text = AddNode(*map, "说明文本");
    map->Items[text].Attach = Utf8ToGb18030(dataDir + "/示例文件夹/说明.txt");
    map->Items[text].Note = Utf8ToGb18030("文本文件节点。");
    Word work = AddNode(*map, "工作");
    Word life = AddNode(*map, "生活");
    Word plans = AddNode(*map, "计划");
    map->Items[plans].NameColor = 0x0000C0;  // red name
    map->Items[plans].Note = Utf8ToGb18030("“计划”有两个父节点：工作和生活。");
    Word home = AddNode(*map, "首页");
    map->Items[home].Note = Utf8ToGb18030("根节点的父节点。");
    // Each pair is (father, son): plans gets two fathers, work and life, and home becomes the
    // root's father.
    for (auto [f, s] : {std::pair{root, work},
                        {root, life},
                        {root, web},
                        {work, folder},
                        {work, text},
                        {work, plans},
                        {life, plans},
                        {home, root}})
        AddLink(*map, f, s, quiet);
    BlankSlotsAboveCount(*map);
    return map;
}

void WriteSampleMap(const std::string& mapPath, const std::string& dataDir) {
    // The sample's folder and text file, so its attachments open.
    const fs::path folder = fs::u8path(dataDir) / fs::u8path("示例文件夹");
    MakeFolders(folder);
    // The map's own folder can differ from dataDir, so it is made separately.
    MakeFolders(fs::u8path(mapPath).parent_path());
    const fs::path text = folder / fs::u8path("说明.txt");
    // An existing text file is left as it is, so any edits to it survive a rewrite of the sample.
    if (!fs::exists(text)) {
        std::ofstream out(text);
        out << "这是示例地图里的文本文件。\nThis text file belongs to the sample map.\n";
        if (!out.flush())
            throw FileError(FileErrorText("Cannot create file", text.string(), "write failed"));
    }
    // Saved last, so a failure above leaves no map file whose attachments are missing.
    SaveMap(*MakeSampleMap(dataDir), mapPath);
}

std::string EnsureSampleMap(const std::string& dataDir) {
    const std::string path = (fs::u8path(dataDir) / fs::u8path(kSampleMapName)).string();
    // Any file with this name counts, whatever it holds, and its path is returned unchanged.
    if (!fs::exists(path)) WriteSampleMap(path, dataDir);
    return path;
}

}  // namespace zelvane
