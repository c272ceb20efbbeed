// A folder tree: one entry per file and subfolder, each attached to its path,
// subfolders first, then files, each by name; hidden entries (".name") are
// left out as file managers do. Read breadth first and only so far, so a
// huge tree costs no more than the map can hold.
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

struct Entry {
    fs::path path;
    bool folder;
    std::string name;  // UTF-8 as the file system gives it
};

std::vector<Entry> Entries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code typeError;
        // A link to a folder is an entry, not a way into it: no loops.
        const bool folder = it->is_directory(typeError) && !it->is_symlink(typeError);
        entries.push_back({it->path(), folder, std::move(name)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folder != b.folder ? a.folder : a.name < b.name;
    });
    return entries;
}

ImportItem ItemFor(const fs::path& path, bool folder) {
    ImportItem item;
    item.attach = Utf8ToMap(path.string());
    const std::string name = Utf8ToMap(path.filename().string());
    item.name = folder ? name : FileTitle(item.attach);
    if (item.name.empty()) item.name = name;  // ".txt" alone, say
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (!ec) {
        auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
        item.time = UnixToNodeTime(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    }
    return item;
}

}  // namespace

ImportGraph ReadFolder(const std::string& path) {
    std::error_code ec;
    fs::path top = fs::absolute(fs::path(path), ec).lexically_normal();
    if (top.has_filename() == false && top.has_parent_path() && top != top.root_path())
        top = top.parent_path();
    if (ec || !fs::is_directory(top, ec)) throw ExchangeError("“" + path + "”不是文件夹");
    ImportGraph graph;
    graph.tops.push_back(graph.Add(ItemFor(top, true)));
    graph.title = graph.items[0].name;
    std::deque<std::pair<std::size_t, fs::path>> folders{{0, top}};
    while (!folders.empty()) {
        auto [item, folder] = folders.front();
        folders.pop_front();
        for (Entry& entry : Entries(folder)) {
            if (graph.items.size() >= kImportReadLimit) {
                ++graph.unread;
                graph.unreadAtLeast = true;
                continue;
            }
            std::size_t son = graph.Add(ItemFor(entry.path, entry.folder));
            graph.items[item].sons.push_back({son});
            if (entry.folder) folders.emplace_back(son, entry.path);
        }
        if (graph.unreadAtLeast) break;
    }
    return graph;
}

}  // namespace zelvane
