// FreeMind / Freeplane ".mm": node elements with TEXT (or a rich-text name),
// LINK, COLOR, MODIFIED and a rich-text note. A childless node whose LINK is
// "#ID" stands for the node with that ID; an arrow link adds a son.
#include <cstdlib>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "exchange/OutlineRefs.h"
#include "exchange/XmlRead.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

// Only the form "#rrggbb" is read; anything else gives 0. For example, "#ff8000" gives rgb
// 0xFF8000 and TColor 0x0080FF.
std::int32_t ParseColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return 0;
    char* end = nullptr;
    long rgb = std::strtol(text.c_str() + 1, &end, 16);
    if (*end != '\0') return 0;
    // "#rrggbb" -> TColor 0x00BBGGRR
    return std::int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Returns the first richcontent child whose TYPE matches, or null.
const XmlNode* RichContent(const XmlNode* node, const char* type) {
    for (const XmlNode* child = node->children; child; child = child->next)
        if (IsElement(child, "richcontent") && Attribute(child, "TYPE") == type) return child;
    return nullptr;
}

// Builds the graph depth first. `refs` collects IDs and "#ID" references, and the caller resolves
// them once every node is read.
class MindMapReader {
public:
    explicit MindMapReader(ImportGraph& graph) : graph_(graph) {}

    // A node's item is added before any of its sons are read, so each father's index is lower than
    // its sons' indexes.
    std::size_t Node(const XmlNode* node, int depth) {
        ImportItem item;
        std::string text = Attribute(node, "TEXT");
        // A rich-text name is used only when TEXT is empty or missing.
        if (text.empty())
            if (const XmlNode* rich = RichContent(node, "NODE")) {
                text = BlockText(rich);
                if (HasFormatting(rich)) graph_.NotCarried("名称的格式");
            }
        item.name = Utf8ToMap(text);
        if (const XmlNode* note = RichContent(node, "NOTE")) {
            item.note = Utf8ToMap(BlockText(note));
            if (HasFormatting(note)) graph_.NotCarried("笔记的格式");
        }
        NoteWhatIsLeft(node);
        const std::string link = Attribute(node, "LINK");
        // A link starting with "#" is a reference, not an attachment, so it never becomes
        // item.attach.
        const bool reference = !link.empty() && link.front() == '#';
        if (!reference && !link.empty()) {
            item.attach = Utf8ToMap(UriToAttach(link));
            item.isUrl = IsWebAddress(item.attach);
        }
        item.nameColor = ParseColor(Attribute(node, "COLOR"));
        // MODIFIED is tried first. CREATED fills the time only when MODIFIED is missing, not a
        // whole number, or not positive. Milliseconds become seconds, so 5000 gives 5.
        for (const char* key : {"MODIFIED", "CREATED"}) {
            const std::string ms = Attribute(node, key);
            char* end = nullptr;
            long long value = std::strtoll(ms.c_str(), &end, 10);
            if (!item.time && !ms.empty() && *end == '\0' && value > 0)
                item.time = UnixToNodeTime(value / 1000);
        }
        const std::size_t index = graph_.Add(std::move(item));
        // The item is named by its ID now, but references to it are resolved only after the whole
        // file is read.
        refs.Name(Attribute(node, "ID"), index);
        std::vector<ImportLink> sons;
        std::vector<std::string> arrows;
        for (const XmlNode* child = node->children; child; child = child->next) {
            if (IsElement(child, "node")) {
                // Past the read limit or the depth limit nodes are counted, not read.
                if (depth >= kMaxXmlDepth || graph_.items.size() >= kImportReadLimit)
                    graph_.unread += CountElements(child, "node");
                else
                    sons.push_back({Node(child, depth + 1)});
            }
            if (IsElement(child, "arrowlink")) arrows.push_back(Attribute(child, "DESTINATION"));
        }
        // Only a childless "#ID" node stands for another node. A node with sons keeps them, and
        // its link is dropped.
        if (reference && sons.empty()) refs.Refer(index, link.substr(1));
        for (const std::string& destination : arrows) {
            // Each arrow link adds an empty son item, which Resolve ties to the DESTINATION node.
            ImportItem arrow;  // stands for the destination node, resolved later
            std::size_t stand = graph_.Add(std::move(arrow));
            refs.Refer(stand, destination, true);
            sons.push_back({stand});
        }
        // The sons are stored through the index only after all the Add calls below it. Those calls
        // can move graph_.items, so a reference held across them would dangle.
        graph_.items[index].sons = std::move(sons);
        return index;
    }

    OutlineRefs refs;

private:
    // What a node of the mind map holds that a map's node cannot.
    void NoteWhatIsLeft(const XmlNode* node) {
        if (RichContent(node, "DETAILS")) graph_.NotCarried("详细说明");
        bool icon = false, attribute = false, style = false;
        for (const XmlNode* child = node->children; child; child = child->next) {
            icon = icon || IsElement(child, "icon");
            attribute = attribute || IsElement(child, "attribute");
            for (const char* name : {"font", "edge", "cloud"}) style = style || IsElement(child, name);
        }
        for (const char* key : {"BACKGROUND_COLOR", "STYLE", "STYLE_REF", "LOCALIZED_STYLE_REF"})
            style = style || HasAttribute(node, key);
        if (icon) graph_.NotCarried("图标");
        if (attribute) graph_.NotCarried("属性");
        if (style) graph_.NotCarried("字体、连线和背景等样式");
    }

    ImportGraph& graph_;
};

}  // namespace

// The map element's node children become the tops, in order. Past the read limit, whole top-level
// subtrees are only counted.
ImportGraph ReadMindMap(std::string_view text, const std::string& name) {
    XmlDocument doc = XmlDocument::ParseXml(text, name);
    const XmlNode* root = doc.Root();
    if (!IsElement(root, "map"))
        throw ExchangeError("“" + name + "”不是FreeMind/Freeplane文件（没有map元素）");
    ImportGraph graph;
    MindMapReader reader(graph);
    for (const XmlNode* child = root->children; child; child = child->next) {
        if (!IsElement(child, "node")) continue;
        if (graph.items.size() >= kImportReadLimit)
            graph.unread += CountElements(child, "node");
        else
            graph.tops.push_back(reader.Node(child, 0));
    }
    // Resolve runs after every node is read, because a reference may name an ID that comes later.
    reader.refs.Resolve(graph);
    // A file whose nodes were all counted but none read is not refused. It gives no tops and a
    // non-zero unread.
    if (graph.tops.empty() && graph.unread == 0) throw ExchangeError("“" + name + "”里没有节点");
    if (!graph.tops.empty()) graph.title = graph.items[graph.tops.front()].name;
    return graph;
}

}  // namespace zelvane
