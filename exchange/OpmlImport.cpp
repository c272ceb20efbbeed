// OPML outlines: text, _note, and url (or htmlUrl / xmlUrl of a feed list) as
// the attachment; an outline whose url is "#id" stands for the outline with
// that id.
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "exchange/OutlineRefs.h"
#include "exchange/XmlRead.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

// Reads the outlines depth first, and each item is added before its sons. `refs` gathers ids and
// "#id" references for Resolve once the whole body is read.
class OpmlReader {
public:
    explicit OpmlReader(ImportGraph& graph) : graph_(graph) {}

    // The outlines inside `parent`, in order, each read with its own.
    // Past the read limit or the depth limit the outlines are counted, not read.
    std::vector<std::size_t> Children(const XmlNode* parent, int depth) {
        std::vector<std::size_t> items;
        for (const XmlNode* child = parent->children; child; child = child->next) {
            if (!IsElement(child, "outline")) continue;
            // The depth given is that of the outlines being read: the body's own outlines are at
            // 0.
            if (depth > kMaxXmlDepth || graph_.items.size() >= kImportReadLimit)
                graph_.unread += CountElements(child, "outline");
            else
                items.push_back(Outline(child, depth));
        }
        return items;
    }

    OutlineRefs refs;

private:
    std::size_t Outline(const XmlNode* outline, int depth) {
        ImportItem item;
        std::string text = Attribute(outline, "text");
        // An empty text falls back to the title attribute.
        if (text.empty()) text = Attribute(outline, "title");
        item.name = Utf8ToMap(text);
        item.note = Utf8ToMap(Attribute(outline, "_note"));
        std::string url;
        // The first non-empty attribute wins. A feed that has both htmlUrl and xmlUrl keeps only
        // htmlUrl, and NoteWhatIsLeft reports the loss.
        for (const char* key : {"url", "htmlUrl", "xmlUrl"})
            if (url.empty()) url = Attribute(outline, key);
        const bool reference = !url.empty() && url.front() == '#';
        if (!reference && !url.empty()) {
            item.attach = Utf8ToMap(UriToAttach(url));
            item.isUrl = IsWebAddress(item.attach);
        }
        NoteWhatIsLeft(outline, reference);
        const std::size_t index = graph_.Add(std::move(item));
        refs.Name(Attribute(outline, "id"), index);
        // The sons are read before being stored by index, because reading them adds items and may
        // move the vector.
        std::vector<std::size_t> sons = Children(outline, depth + 1);
        // A "#id" url stands for another outline only when the outline has no children of its own.
        if (reference && sons.empty()) refs.Refer(index, url.substr(1));
        for (std::size_t son : sons) graph_.items[index].sons.push_back({son});
        return index;
    }

    // Each kind is reported at most once per outline. The first attribute outside the known set
    // reports 其他属性 and ends the scan.
    void NoteWhatIsLeft(const XmlNode* outline, bool reference) {
        if (!Attribute(outline, "htmlUrl").empty() && !Attribute(outline, "xmlUrl").empty())
            graph_.NotCarried("订阅源地址");
        if (Attribute(outline, "type") == "include") graph_.NotCarried("引用的其他大纲");
        for (const std::string& name : AttributeNames(outline)) {
            bool known = reference && name == "url";
            for (const char* key : {"text", "title", "_note", "url", "htmlUrl", "xmlUrl", "id",
                                    "type"})
                known = known || name == key;
            if (!known) {
                graph_.NotCarried("其他属性");
                return;
            }
        }
    }

    ImportGraph& graph_;
};

// Returns the first child element with that name. A null parent gives null, so the nested
// Child(Child(root, "head"), "title") needs no check in between.
const XmlNode* Child(const XmlNode* parent, const char* name) {
    for (const XmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (IsElement(child, name)) return child;
    return nullptr;
}

}  // namespace

ImportGraph ReadOpml(std::string_view text, const std::string& name) {
    XmlDocument doc = XmlDocument::ParseXml(text, name);
    const XmlNode* root = doc.Root();
    if (!IsElement(root, "opml")) throw ExchangeError("“" + name + "”不是OPML文件（没有opml元素）");
    ImportGraph graph;
    // A missing head or title is allowed and leaves the title empty. A missing body is refused.
    if (const XmlNode* title = Child(Child(root, "head"), "title"))
        graph.title = Utf8ToMap(BlockText(title));
    const XmlNode* body = Child(root, "body");
    if (!body) throw ExchangeError("“" + name + "”不是OPML文件（没有body元素）");
    OpmlReader reader(graph);
    graph.tops = reader.Children(body, 0);
    // Resolve runs after the whole body is read, so a reference may name an id that comes later.
    reader.refs.Resolve(graph);
    // The read is refused only when nothing was either read or counted.
    if (graph.tops.empty() && graph.unread == 0)
        throw ExchangeError("“" + name + "”里没有大纲条目");
    return graph;
}

}  // namespace zelvane
