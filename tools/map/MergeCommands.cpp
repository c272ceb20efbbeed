// diff and merge: what changed between two versions of a map, and three
// versions combined into one.
#include <iostream>
#include <string>

#include "merge/MapDiff.h"
#include "merge/Merge.h"
#include "store/MapFile.h"
#include "tools/map/Commands.h"
#include "tools/map/Text.h"

namespace zelvane::maptool {
namespace {

using nlohmann::json;

std::unique_ptr<TNodes> Load(const std::string& file) {
    auto map = MakeEmptyMap();
    LoadMapFile(*map, file);  // throws for a file that is not a map: exit 2, nothing written
    return map;
}

// Node 0 is shown as the blank template; other nodes as the number and name, for example 12「name」.
std::string NodeText(const TNodes& map, Word node) {
    if (node == 0) return "空白模板";
    return std::to_string(node) + "「" + DisplayText(map.Items[node].Name) + "」";
}

// Any side other than Ours is reported as theirs.
const char* SideId(Side side) { return side == Side::Ours ? "ours" : "theirs"; }
const char* SideText(Side side) { return side == Side::Ours ? "我方" : "对方"; }

std::string Quoted(const std::string& bytes) { return "“" + DisplayText(bytes) + "”"; }

// Numbers are looked up in the map they belong to. Added nodes, added links and new orders are
// read from b. Removed, renumbered and changed nodes, removed links and old orders are read from
// a.
void PrintDiff(const TNodes& a, const TNodes& b, const MapDiff& d) {
    if (d.Empty()) {
        std::cout << "两个地图相同\n";
        return;
    }
    for (Word n : d.added) std::cout << "新增节点 " << NodeText(b, n) << "\n";
    for (Word n : d.removed) std::cout << "删除节点 " << NodeText(a, n) << "\n";
    // Pairs of an old number in a and a new number in b; the new number is printed bare.
    for (auto [from, to] : d.renumbered)
        std::cout << "节点 " << NodeText(a, from) << "的编号改为 " << to << "\n";
    for (const NodeChange& c : d.changed) {
        std::cout << "节点 " << NodeText(a, c.a) << "：";
        // One line per node: its fields are joined by "；", each shown as before → after.
        for (std::size_t k = 0; k < c.fields.size(); ++k)
            std::cout << (k ? "；" : "") << FieldCaption(c.fields[k].field) << " "
                      << Quoted(c.fields[k].before) << " → " << Quoted(c.fields[k].after);
        std::cout << "\n";
    }
    for (const LinkRef& l : d.linksAdded)
        std::cout << "新增链接 " << NodeText(b, l.father) << " → " << NodeText(b, l.son) << "\n";
    for (const LinkRef& l : d.linksRemoved)
        std::cout << "删除链接 " << NodeText(a, l.father) << " → " << NodeText(a, l.son) << "\n";
    for (const OrderChange& o : d.reordered) {
        // o.sons picks between the sons list and the fathers list; both orders are printed as
        // names, the old ones from a and the new ones from b.
        std::cout << "节点 " << NodeText(a, o.a) << "的" << (o.sons ? "子" : "父") << "节点顺序：";
        for (std::size_t k = 0; k < o.before.size(); ++k)
            std::cout << (k ? "、" : "") << DisplayText(a.Items[o.before[k]].Name);
        std::cout << " → ";
        for (std::size_t k = 0; k < o.after.size(); ++k)
            std::cout << (k ? "、" : "") << DisplayText(b.Items[o.after[k]].Name);
        std::cout << "\n";
    }
    // The old root is named from a and the new one from b.
    if (d.rootChanged)
        std::cout << "根节点：" << NodeText(a, d.rootBefore) << " → " << NodeText(b, d.rootAfter) << "\n";
}

json NodeNameJson(const TNodes& map, Word node) { return {{"node", node}, {"name", JsonText(map.Items[node].Name)}}; }

// Every key is present even when its list is empty, and "same" repeats d.Empty(). A changed node
// is named from b through c.b, while the text form names it from a.
json DiffJson(const TNodes& a, const TNodes& b, const MapDiff& d) {
    json out{{"same", d.Empty()}};
    json& added = out["added"] = json::array();
    for (Word n : d.added) added.push_back(NodeNameJson(b, n));
    json& removed = out["removed"] = json::array();
    for (Word n : d.removed) removed.push_back(NodeNameJson(a, n));
    json& renumbered = out["renumbered"] = json::array();
    for (auto [from, to] : d.renumbered) renumbered.push_back({{"from", from}, {"to", to}});
    json& changed = out["changed"] = json::array();
    for (const NodeChange& c : d.changed) {
        json fields = json::array();
        for (const FieldChange& f : c.fields)
            fields.push_back({{"field", FieldId(f.field)},
                              {"before", JsonText(f.before)},
                              {"after", JsonText(f.after)}});
        changed.push_back({{"a", c.a}, {"b", c.b}, {"name", JsonText(b.Items[c.b].Name)}, {"fields", fields}});
    }
    json& linksAdded = out["linksAdded"] = json::array();
    for (const LinkRef& l : d.linksAdded) linksAdded.push_back({{"father", l.father}, {"son", l.son}});
    json& linksRemoved = out["linksRemoved"] = json::array();
    for (const LinkRef& l : d.linksRemoved) linksRemoved.push_back({{"father", l.father}, {"son", l.son}});
    json& reordered = out["reordered"] = json::array();
    for (const OrderChange& o : d.reordered)
        reordered.push_back({{"a", o.a}, {"b", o.b}, {"list", o.sons ? "sons" : "fathers"},
                             {"before", o.before}, {"after", o.after}});
    // The root object is always written, with its before and after numbers even when unchanged.
    out["root"] = {{"changed", d.rootChanged}, {"before", d.rootBefore}, {"after", d.rootAfter}};
    return out;
}

// Node numbers are looked up in the merged map, except for MapFull: that node never entered the
// merge, so it is named from theirs.
void PrintConflict(const TNodes& merged, const TNodes& theirs, const Conflict& c) {
    std::cout << "冲突：";
    switch (c.kind) {
        case ConflictKind::Field:
            std::cout << "节点 " << NodeText(merged, c.node) << "的" << FieldCaption(c.field) << "：我方 "
                      << Quoted(c.ours) << "，对方 " << Quoted(c.theirs);
            // The base value is shown when it is non-empty or when a side is empty. So ours "x"
            // against theirs "" still shows an empty base, while two non-empty values over an
            // empty base omit it.
            if (!c.base.empty() || c.ours.empty() || c.theirs.empty()) std::cout << "，原为 " << Quoted(c.base);
            break;
        case ConflictKind::Root:
            std::cout << "根节点：我方 " << NodeText(merged, c.oursRoot) << "，对方 "
                      << NodeText(merged, c.theirsRoot);
            break;
        case ConflictKind::LinkLimit:
            std::cout << "链接 " << NodeText(merged, c.father) << " → " << NodeText(merged, c.son)
                      << "（" << SideText(c.from) << "）超出每个列表15项的上限，未加入";
            break;
        case ConflictKind::MapFull:
            std::cout << "地图已满1023个节点，未加入对方的节点 " << NodeText(theirs, c.node);
            break;
    }
    // Always shows which side was taken. The bracketed key is printed only for choosable
    // conflicts; it is the text that takeTheirs matches.
    std::cout << "（取" << SideText(c.chosen) << "）";
    if (c.choosable) std::cout << "  [" << c.key << "]";
    std::cout << "\n";
}

json ConflictJson(const TNodes& merged, const TNodes& theirs, const Conflict& c) {
    // chosen, choosable and key are written for every kind, even when the conflict is not
    // choosable.
    json j{{"chosen", SideId(c.chosen)}, {"choosable", c.choosable}, {"key", c.key}};
    switch (c.kind) {
        case ConflictKind::Field:
            j["kind"] = "field";
            j["field"] = FieldId(c.field);
            // update copies the "node" and "name" members into this object.
            j.update(NodeNameJson(merged, c.node));
            j["base"] = JsonText(c.base);
            j["ours"] = JsonText(c.ours);
            j["theirs"] = JsonText(c.theirs);
            break;
        case ConflictKind::Root:
            j["kind"] = "root";
            j["ours"] = c.oursRoot;
            j["theirs"] = c.theirsRoot;
            break;
        case ConflictKind::LinkLimit:
            j["kind"] = "linkLimit";
            j["father"] = c.father;
            j["son"] = c.son;
            j["from"] = SideId(c.from);
            break;
        case ConflictKind::MapFull:
            j["kind"] = "mapFull";
            // The number belongs to theirs, so the name is read from theirs as well.
            j["theirsNode"] = c.node;
            j["name"] = JsonText(theirs.Items[c.node].Name);
            break;
    }
    return j;
}

}  // namespace

// Both maps are loaded before anything is printed, so a file that fails to load leaves no partial
// output.
int DiffMaps(const std::string& fileA, const std::string& fileB, bool asJson) {
    const auto a = Load(fileA);
    const auto b = Load(fileB);
    const MapDiff d = Diff(*a, *b);
    if (asJson)
        std::cout << DiffJson(*a, *b, d).dump(1) << "\n";
    else
        PrintDiff(*a, *b, d);
    // Exit 0 when the maps match, 1 when they differ, whichever output form was chosen.
    return d.Empty() ? 0 : 1;
}

int MergeMaps(const std::string& baseFile, const std::string& oursFile, const std::string& theirsFile,
              const std::string& out, bool asJson, const std::vector<std::string>& takeTheirs) {
    // All three maps are loaded before merging, so a file that fails to load stops the command
    // before anything is written.
    const auto base = Load(baseFile);
    const auto ours = Load(oursFile);
    const auto theirs = Load(theirsFile);
    MergeOptions options;
    // The keys go into a set, so repeated keys count once.
    options.takeTheirs.insert(takeTheirs.begin(), takeTheirs.end());
    const MergeResult r = Merge(*base, *ours, *theirs, options);
    // The merged map is written even when there are conflicts; the exit status is what tells the
    // two apart.
    SaveNew(*r.map, out);  // checked: what is at `out` is kept first
    const TNodes& merged = *r.map;
    if (asJson) {
        json conflicts = json::array(), kept = json::array(), removed = json::array();
        for (const Conflict& c : r.conflicts) conflicts.push_back(ConflictJson(merged, *theirs, c));
        // Kept nodes are ones one side removed while the other changed them; each is named from
        // the merged map with the side that removed it.
        for (const KeptNode& k : r.kept) {
            json j = NodeNameJson(merged, k.node);
            j["removedBy"] = SideId(k.removedBy);
            kept.push_back(j);
        }
        // Removed nodes no longer exist in the merged map, so the name and the numbers in base,
        // ours and theirs come from the RemovedNode itself.
        for (const RemovedNode& n : r.removed)
            removed.push_back({{"name", JsonText(n.name)},
                               {"removedBy", SideId(n.removedBy)},
                               {"base", n.origin.base},
                               {"ours", n.origin.ours},
                               {"theirs", n.origin.theirs}});
        std::cout << json{{"clean", r.Clean()},      {"output", out},
                          {"count", merged.Count},   {"root", merged.Root},
                          {"theirsChanges", r.theirsChanges},
                          {"conflicts", conflicts},  {"kept", kept},
                          {"removed", removed}}
                         .dump(1)
                  << "\n";
    } else {
        // The summary line gives the output path, the merged node count, the changes taken from
        // theirs and the number of conflicts.
        std::cout << "已合并到 " << out << "：" << merged.Count << "个节点，来自对方的更改" << r.theirsChanges
                  << "处，冲突" << r.conflicts.size() << "处\n";
        for (const Conflict& c : r.conflicts) PrintConflict(merged, *theirs, c);
        for (const KeptNode& k : r.kept)
            std::cout << "保留：节点 " << NodeText(merged, k.node) << "已被" << SideText(k.removedBy)
                      << "删除，但另一方修改过它\n";
        for (const RemovedNode& n : r.removed)
            std::cout << "删除：节点「" << DisplayText(n.name) << "」已被" << SideText(n.removedBy)
                      << "删除（压缩数据）\n";
    }
    // Exit 0 for a clean merge, 1 when any conflict was recorded.
    return r.Clean() ? 0 : 1;
}

}  // namespace zelvane::maptool
