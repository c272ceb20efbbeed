// FreeMind / Freeplane ".mm": one node element per node; a node met again is
// a node whose link points at the first one ("#ID_n"), the form those
// programs use to link one node to another.
#include <cstdio>

#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/TreeWalk.h"
#include "exchange/XmlWriter.h"

namespace zelvane {
namespace {

// TColor 0x00BBGGRR as "#rrggbb"; system colours have no fixed value.
std::string ColorText(std::int32_t color) {
    if (color < 0 || color > 0xFFFFFF) return {};
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    return text;
}

class MindMapWriter : public TreeVisitor {
public:
    MindMapWriter(const TNodes& map, XmlWriter& xml) : map_(map), xml_(xml) {}

    void Enter(Word node, int) override {
        const TNode& n = map_.Items[node];
        xml_.Start("node");
        xml_.Attribute("TEXT", MapToUtf8(n.Name));
        xml_.Attribute("ID", NodeId(node));
        if (!n.Attach.empty()) xml_.Attribute("LINK", AttachToUri(MapToUtf8(n.Attach)));
        if (std::string color = ColorText(n.NameColor); !color.empty() && n.NameColor != 0)
            xml_.Attribute("COLOR", color);
        if (auto seconds = NodeTimeToUnix(n.Time); seconds && n.Time != 0) {
            xml_.Attribute("CREATED", std::to_string(*seconds * 1000));
            xml_.Attribute("MODIFIED", std::to_string(*seconds * 1000));
        }
        if (!n.Note.empty()) WriteNote(MapToUtf8(n.Note));
    }
    void Leave(Word, int) override { xml_.End(); }
    void Reference(Word node, int) override {
        xml_.Start("node");
        xml_.Attribute("TEXT", MapToUtf8(map_.Items[node].Name));
        xml_.Attribute("LINK", "#" + NodeId(node));
        xml_.End();
    }

private:
    // Notes are HTML in these programs: one paragraph a line.
    void WriteNote(const std::string& note) {
        xml_.Start("richcontent");
        xml_.Attribute("TYPE", "NOTE");
        xml_.Start("html");
        xml_.Start("head");
        xml_.End();
        xml_.Start("body");
        std::size_t start = 0;
        while (start <= note.size()) {
            std::size_t end = note.find('\n', start);
            if (end == std::string::npos) end = note.size();
            std::string line = note.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            xml_.Start("p");
            xml_.Text(line);
            xml_.End();
            start = end + 1;
        }
        xml_.End();
        xml_.End();
        xml_.End();
    }

    const TNodes& map_;
    XmlWriter& xml_;
};

}  // namespace

std::string ExportMindMap(const TNodes& map) {
    XmlWriter xml;
    xml.Start("map");
    xml.Attribute("version", "1.0.1");
    MindMapWriter writer(map, xml);
    WalkTree(map, writer);
    return xml.Finish();
}

}  // namespace zelvane
