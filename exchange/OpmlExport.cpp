// OPML 2.0: one outline per node; a node met again is an outline whose url
// points at the first one's id ("#ID_n").
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/TreeWalk.h"
#include "exchange/XmlWriter.h"

namespace zelvane {
namespace {

// Driven by WalkTree. Enter opens an outline and Leave closes it, so sons nest inside their
// father. Reference writes a closed outline for a node that was already written.
class OpmlWriter : public TreeVisitor {
public:
    OpmlWriter(const TNodes& map, XmlWriter& xml) : map_(map), xml_(xml) {}

    void Enter(Word node, int) override {
        const TNode& n = map_.Items[node];
        xml_.Start("outline");
        xml_.Attribute("text", MapToUtf8(n.Name));
        // This id is the target of a later Reference, which points back with "#" and the same id.
        xml_.Attribute("id", NodeId(node));
        if (!n.Note.empty()) xml_.Attribute("_note", MapToUtf8(n.Note));
        // An attachment turns the outline into a link, and its url comes from AttachToUri.
        if (!n.Attach.empty()) {
            xml_.Attribute("type", "link");
            xml_.Attribute("url", AttachToUri(MapToUtf8(n.Attach)));
        }
    }
    void Leave(Word, int) override { xml_.End(); }
    void Reference(Word node, int) override {
        xml_.Start("outline");
        xml_.Attribute("text", MapToUtf8(map_.Items[node].Name));
        xml_.Attribute("type", "link");
        xml_.Attribute("url", "#" + NodeId(node));
        xml_.End();
    }

private:
    const TNodes& map_;
    XmlWriter& xml_;
};

}  // namespace

std::string ExportOpml(const TNodes& map) {
    XmlWriter xml;
    xml.Start("opml");
    xml.Attribute("version", "2.0");
    xml.Start("head");
    xml.Start("title");
    // The title element is always written. It is empty unless Root names a record from 1 to Count.
    if (map.Root >= 1 && map.Root <= map.Count) xml.Text(MapToUtf8(map.Items[map.Root].Name));
    xml.End();
    xml.End();
    xml.Start("body");
    OpmlWriter writer(map, xml);
    // The body's outlines come from the walk that starts at the root.
    WalkTree(map, writer);
    return xml.Finish();
}

}  // namespace zelvane
