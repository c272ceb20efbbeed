#include "tools/MapGenerator.h"

#include <random>

#include "platform/Gb18030.h"
#include "store/LinkList.h"
#include "store/Links.h"

namespace zelvane {
namespace {

struct QuietNotifier : Notifier {
    void Warning(std::string_view) override {}
};

constexpr double kSampleTime = 46371.5;  // 2026-12-15 12:00

Word AddNode(TNodes& map, const char* utf8Name, double time = kSampleTime) {
    Word i = ++map.Count;
    map.Items[i].Name = Utf8ToGb18030(utf8Name);
    map.Items[i].Time = time;
    return i;
}

std::string RandomText(std::mt19937& random, std::size_t bytes, bool chinese) {
    static const char* kWords[] = {"项目", "资料", "工具", "笔记", "map", "notes", "tool", "链接"};
    std::string text;
    while (text.size() < bytes) {
        std::string word = chinese ? Utf8ToGb18030(kWords[random() % 8]) : std::string(1, 'a' + random() % 26);
        text += word;
    }
    text.resize(bytes);
    if (chinese && !IsValidGb18030(text)) text.back() = 'x';  // never cut a character in two
    return text;
}

}  // namespace

std::unique_ptr<TNodes> MakeSampleMap(const std::string& dataDir) {
    auto map = MakeEmptyMap();
    QuietNotifier quiet;
    Word root = AddNode(*map, "我的地图");
    map->Root = root;
    map->Items[root].Note = Utf8ToGb18030("这是示例地图的根节点。左键单击节点转到该节点，单击节点右侧运行附件。");
    Word web = AddNode(*map, "Debian 网站");
    map->Items[web].IsUrl = true;
    map->Items[web].Attach = "https://www.debian.org/";
    map->Items[web].Note = Utf8ToGb18030("网址节点：单击右侧打开网页。");
    Word folder = AddNode(*map, "示例文件夹");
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
    for (auto [f, s] : {std::pair{root, work}, {root, life}, {root, web}, {work, folder},
                        {work, text}, {work, plans}, {life, plans}, {home, root}})
        AddLink(*map, f, s, quiet);
    BlankSlotsAboveCount(*map);
    return map;
}

std::unique_ptr<TNodes> MakeRandomMap(const RandomMapOptions& options) {
    std::mt19937 random(options.seed);
    auto map = MakeEmptyMap();
    QuietNotifier quiet;
    const int count = std::min<int>(options.count, kMaxNodes);
    map->Count = Word(count);
    map->Root = count > 0 ? 1 : 0;
    for (int i = 1; i <= count; ++i) {
        TNode& n = map->Items[i];
        n.Time = 45000 + i;
        n.Name = RandomText(random, 5 + random() % 26, random() % 2);
        n.Attach = "/home/user/" + RandomText(random, 20 + random() % 90, false) + ".txt";
        n.Note = RandomText(random, random() % 301, random() % 2);
    }
    const auto linked = [&](int i) { return options.linkEveryNode || i % 2 == 1; };
    // A spanning tree keeps every linked node reachable, then extra links.
    for (int i = 2; i <= count; ++i) {
        if (!linked(i)) continue;
        int father = 1 + random() % (i - 1);
        while (!linked(father)) father = 1 + random() % (i - 1);
        AddLink(*map, Word(father), Word(i), quiet);
    }
    for (int i = 1; i <= count; ++i) {
        if (!linked(i)) continue;
        const int wanted = 1 + random() % kMaxListEntries;
        for (int tries = 0; map->Items[i].Sons[0] < wanted && tries < 40; ++tries) {
            int son = 1 + random() % count;
            if (linked(son) && map->Items[son].Fathers[0] < kMaxListEntries &&
                !FindInList(map->Items[i].Sons, Word(son)))
                AddLink(*map, Word(i), Word(son), quiet);
        }
    }
    return map;
}

}  // namespace zelvane
