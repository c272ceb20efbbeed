// The bookmarks file browsers export (the Netscape bookmark format): an H3
// names a folder whose entries follow in the next DL, an A is a bookmark, a
// DD describes the entry before it. HTML's parser nests the unclosed DT and
// P tags in its own way, so folders are found by order, not by nesting.
#include <libxml/tree.h>

#include <cstdlib>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "exchange/XmlRead.h"

namespace zelvane {
namespace {

std::optional<double> AddDate(const XmlNode* node) {
    const std::string text = Attribute(node, "add_date");
    char* end = nullptr;
    long long seconds = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || seconds <= 0 || seconds > 253402300799LL)
        return std::nullopt;
    return UnixToNodeTime(seconds);
}

class BookmarksReader {
public:
    explicit BookmarksReader(ImportGraph& graph) : graph_(graph) {}

    // Reads the entries under `node` into `folder` (a list of son links).
    void Walk(const XmlNode* node, std::vector<ImportLink>& folder, int depth) {
        if (depth > kMaxXmlDepth) return;
        for (const XmlNode* child = node->children; child; child = child->next) {
            if (IsElement(child, "a")) {
                Bookmark(child, folder);
            } else if (IsElement(child, "h3")) {
                ImportItem item;
                item.name = Utf8ToMap(BlockText(child));
                item.time = AddDate(child);
                pending_ = graph_.Add(std::move(item));
                folder.push_back({pending_});
                last_ = pending_;
            } else if (IsElement(child, "dl")) {
                // The list belongs to the folder named just before it.
                std::vector<ImportLink> entries;
                const std::size_t owner = pending_;
                pending_ = kNone;
                Walk(child, owner == kNone ? folder : entries, depth + 1);
                if (owner != kNone) graph_.items[owner].sons = std::move(entries);
                pending_ = kNone;
            } else if (IsElement(child, "dd")) {
                if (last_ != kNone && graph_.items[last_].note.empty())
                    graph_.items[last_].note = Utf8ToMap(BlockText(child));
                Walk(child, folder, depth + 1);   // a DD may hold the next DL
            } else if (IsElement(child, "h1")) {  // the heading names the root, not the title
                graph_.title = Utf8ToMap(BlockText(child));
            } else if (IsElement(child, "title")) {
                if (graph_.title.empty()) graph_.title = Utf8ToMap(BlockText(child));
            } else if (child->type == XML_ELEMENT_NODE) {
                Walk(child, folder, depth + 1);
            }
        }
    }

private:
    void Bookmark(const XmlNode* a, std::vector<ImportLink>& folder) {
        const std::string href = Attribute(a, "href");
        // Firefox's "place:" queries are searches of its own history, not addresses.
        pending_ = kNone;
        if (href.empty() || href.rfind("place:", 0) == 0) return;
        ImportItem item;
        std::string title = BlockText(a);
        item.name = Utf8ToMap(title.empty() ? href : title);
        item.attach = Utf8ToMap(href);
        item.isUrl = true;
        item.time = AddDate(a);
        last_ = graph_.Add(std::move(item));
        folder.push_back({last_});
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    ImportGraph& graph_;
    std::size_t pending_ = kNone;
    std::size_t last_ = kNone;
};

}  // namespace

ImportGraph ReadBookmarks(std::string_view text, const std::string& name) {
    XmlDocument doc = XmlDocument::ParseHtml(text, name);
    ImportGraph graph;
    std::vector<ImportLink> tops;
    if (const XmlNode* root = doc.Root()) BookmarksReader(graph).Walk(root, tops, 0);
    for (const ImportLink& link : tops) graph.tops.push_back(link.item);
    if (graph.items.empty()) throw ExchangeError("“" + name + "”里没有找到书签");
    return graph;
}

}  // namespace zelvane
