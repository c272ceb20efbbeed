/*
 * Lays an ImportGraph out as nodes of a TNodes map. A Placer works through a FIFO queue of Tasks,
 * so nodes are made breadth first. Each Task is one son list to place under one node, starting at
 * a given index. placedAt_ maps each graph item to the node made for it, so an item reached again
 * through another father gets a second link rather than a copy. A son list longer than its
 * father's free room is continued under kMoreName nodes. Finish then counts what never got a node.
 * PathsBelow, if used, must come before Run, because it fixes where the paths of cut texts begin.
 */
#include "exchange/PlaceGraph.h"

#include <algorithm>
#include <deque>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "store/LinkList.h"

namespace zelvane {
namespace {

// One son list still to be laid out: links[begin..] go under `node`.
struct Task {
    Word node;
    // Points either into graph_.items or at a vector owned by the caller of Run; Run empties the
    // queue before it returns, so the pointee only has to outlive that call.
    const std::vector<ImportLink>* links;
    std::size_t begin;
};

class Placer {
public:
    // placedAt_ has one slot per graph item; 0 means not placed yet, which works because Make
    // numbers nodes from 1.
    Placer(TNodes& map, const ImportGraph& graph, double now)
        : map_(map), graph_(graph), now_(now), placedAt_(graph.items.size(), 0) {}

    // Returns 0, and changes nothing, when the map can hold no more nodes; callers treat 0 as "no
    // node".
    Word Make(const ImportItem& item, Word father) {
        if (!CanCreateNode(map_)) return 0;
        Word n = ++map_.Count;
        TNode& node = map_.Items[n];
        node = TNode{};
        node.Name = item.name;
        node.Param = item.param;
        node.Attach = item.attach;
        node.Note = item.note;
        // A text longer than a map holds is cut, not the whole import refused.
        std::size_t cut = 0;
        for (std::string* text : {&node.Name, &node.Param, &node.Attach, &node.Note})
            cut += CutToFieldLimit(*text) ? 1 : 0;
        // Only the first cut entry's path is kept. fieldsCut counts fields, not entries: an entry
        // whose name and note are both cut adds 2.
        if (cut > 0 && result_.fieldsCut == 0) result_.firstCut = EntryPath(father, node.Name);
        result_.fieldsCut += cut;
        node.IsUrl = item.isUrl;
        node.NameColor = item.nameColor;
        // An item with no time of its own gets the import's time.
        node.Time = item.time.value_or(now_);
        ++result_.placed;
        return n;
    }

    // Nodes made while expanding are queued behind the current level, so a full map leaves out the
    // deepest entries first.
    void Run(Word node, const std::vector<ImportLink>& links) {
        queue_.push_back({node, &links, 0});
        while (!queue_.empty()) {
            Task task = queue_.front();
            queue_.pop_front();
            Expand(task);
        }
    }

    // leftOut adds the items reachable from the tops that got no node to the entries the reader
    // never read.
    PlaceResult Finish(Word top) {
        result_.top = top;
        result_.leftOut = CountUnplaced() + graph_.unread;
        result_.leftOutAtLeast = graph_.unreadAtLeast;
        result_.notCarried = graph_.notCarried;
        return result_;
    }

    // Lets PlaceAsNewMap record the root it made itself, so that a later link to that top item
    // reuses the root instead of making a copy.
    void MarkPlaced(std::size_t item, Word node) { placedAt_[item] = node; }
    Word PlacedAt(std::size_t item) const { return placedAt_[item]; }

private:
    // The names from the import's top entry down to a new node, "更多…" passed over.
    std::string EntryPath(Word father, const std::string& name) const {
        std::vector<std::string> names{name};
        const std::string more = Utf8ToMap(kMoreName);
        // Climbs through each node's first father only. It stops at stopAt_, at a node with no
        // fathers, or after 64 steps, so a cycle through first fathers cannot loop forever.
        for (int steps = 0; father != 0 && father != stopAt_ && steps < 64; ++steps) {
            if (map_.Items[father].Name != more) names.push_back(map_.Items[father].Name);
            father = map_.Items[father].Fathers[0] ? map_.Items[father].Fathers[1] : 0;
        }
        // Only the 8 names nearest the new node are kept, and they are joined top first. For
        // example, 10 collected names give "… › " followed by names[7] down to names[0].
        std::string path = names.size() > 8 ? "… › " : "";
        for (std::size_t i = std::min<std::size_t>(names.size(), 8); i-- > 0;)
            path += ShortText(OneLine(MapToUtf8(names[i])), 30) + (i ? " › " : "");
        return path;
    }

public:
    // Paths of entries start below this node (the made root, or the node imported under).
    void PathsBelow(Word node) { stopAt_ = node; }

private:
    // Index 0 of each list holds its count and the entries sit at 1..count. A self link, a
    // duplicate son or a full list on either side is refused with both lists left untouched;
    // otherwise both sides are updated together, so the son and father lists stay in step.
    bool Link(Word father, Word son, Word sonWeight, Word fatherWeight) {
        TNode& f = map_.Items[father];
        TNode& s = map_.Items[son];
        if (father == son || FindInList(f.Sons, son) || f.Sons[0] >= kMaxListEntries ||
            s.Fathers[0] >= kMaxListEntries)
            return false;
        Word n = ++f.Sons[0];
        f.Sons[n] = son;
        f.SonWeights[n] = sonWeight;
        n = ++s.Fathers[0];
        s.Fathers[n] = father;
        s.FatherWeights[n] = fatherWeight;
        return true;
    }

    void Place(Word father, const ImportLink& link) {
        // The item already has a node, so only a link is added. A refused link, for example from a
        // father list that is full, is counted in linksLeftOut.
        if (Word existing = placedAt_[link.item]) {
            if (!Link(father, existing, link.sonWeight, link.fatherWeight)) ++result_.linksLeftOut;
            return;
        }
        const ImportItem& item = graph_.items[link.item];
        Word n = Make(item, father);
        // An item with no node is not counted here; CountUnplaced finds it, along with everything
        // below it, at the end.
        if (n == 0) return;  // counted as left out at the end
        // The result is not checked: n is new, so it is in no list yet, and Expand never places
        // more links than the father has room for.
        Link(father, n, link.sonWeight, link.fatherWeight);
        // The item is marked before its sons are queued, so every later path to it, including a
        // cycle back to it, only adds a link.
        placedAt_[link.item] = n;
        queue_.push_back({n, &item.sons, 0});
    }

    // With room for 15 sons, 40 links under an empty node become 14 direct sons plus a more-node.
    // That node takes 14 more plus a second more-node, which takes the last 12. When there is no
    // room at all, nothing is placed and the links are left for CountUnplaced.
    void Expand(const Task& task) {
        const std::size_t remaining = task.links->size() - task.begin;
        const std::size_t capacity = kMaxListEntries - map_.Items[task.node].Sons[0];
        const std::size_t direct =
            remaining <= capacity ? remaining : (capacity == 0 ? 0 : capacity - 1);
        for (std::size_t k = task.begin; k < task.begin + direct; ++k)
            Place(task.node, (*task.links)[k]);
        if (direct == remaining || capacity == 0) return;
        ImportItem more;
        more.name = Utf8ToMap(kMoreName);
        Word m = Make(more, task.node);
        // The map is full: the remaining links get no node, and they are counted at the end.
        if (m == 0) return;
        // Expand places one link fewer than the room allows, so the free slot is kept for this
        // link.
        Link(task.node, m, kNewLinkWeight, kNewLinkWeight);
        // The new task shares the same link list and resumes just after the links already placed.
        queue_.push_back({m, task.links, task.begin + direct});
    }

    // Entries reachable from the top ones that got no node.
    std::size_t CountUnplaced() const {
        // A depth-first walk with an explicit stack. seen keeps a shared item from being counted
        // twice and stops cycles, and indices out of range are skipped. More-nodes are not graph
        // items, so they are never counted.
        std::vector<bool> seen(graph_.items.size(), false);
        std::vector<std::size_t> stack(graph_.tops.begin(), graph_.tops.end());
        std::size_t unplaced = 0;
        while (!stack.empty()) {
            std::size_t i = stack.back();
            stack.pop_back();
            if (i >= seen.size() || seen[i]) continue;
            seen[i] = true;
            if (placedAt_[i] == 0) ++unplaced;
            for (const ImportLink& link : graph_.items[i].sons) stack.push_back(link.item);
        }
        return unplaced;
    }

    TNodes& map_;
    const ImportGraph& graph_;
    double now_;
    std::vector<Word> placedAt_;
    std::deque<Task> queue_;
    PlaceResult result_;
    Word stopAt_ = 0;
};

// Wraps each top index in an ImportLink, with the other fields left at ImportLink's defaults, so
// the tops go through the same Expand and Place path as any son list.
std::vector<ImportLink> TopLinks(const ImportGraph& graph) {
    std::vector<ImportLink> links;
    for (std::size_t top : graph.tops) links.push_back({top});
    return links;
}

}  // namespace

PlaceResult PlaceAsNewMap(TNodes& map, const ImportGraph& graph, double now) {
    // The old map is discarded before any node is made.
    map = TNodes{};
    Placer placer(map, graph, now);
    Word root;
    // A graph with no tops also takes the else branch and yields a map that holds only the titled
    // root.
    if (graph.tops.size() == 1) {
        root = placer.Make(graph.items[graph.tops[0]], 0);
        placer.MarkPlaced(graph.tops[0], root);
        map.Root = root;
        // stopAt_ stays 0 here, so the paths of cut texts begin at this root entry's own name.
        placer.Run(root, graph.items[graph.tops[0]].sons);
    } else {
        ImportItem title;
        title.name = graph.title;
        root = placer.Make(title, 0);
        map.Root = root;
        // The title node is not a source entry, so paths stop below it.
        placer.PathsBelow(root);
        const std::vector<ImportLink> tops = TopLinks(graph);
        placer.Run(root, tops);
    }
    return placer.Finish(root);
}

PlaceResult PlaceUnder(TNodes& map, Word under, const ImportGraph& graph, double now) {
    // Every check comes before the Placer touches the map, so a throw leaves the map as it was. An
    // empty graph skips the capacity checks and returns with top 0.
    if (under == 0 || under > map.Count)
        throw ExchangeError("节点" + std::to_string(under) + "不存在（地图有" +
                            std::to_string(map.Count) + "个节点）");
    if (!graph.tops.empty()) {
        if (!CanCreateNode(map))
            throw ExchangeError("地图已有" + std::to_string(kMaxNodes) + "个节点，无法再导入");
        if (map.Items[under].Sons[0] >= kMaxListEntries)
            throw ExchangeError("节点" + std::to_string(under) + "已有" +
                                std::to_string(kMaxListEntries) + "个子节点，无法再导入");
    }
    Placer placer(map, graph, now);
    placer.PathsBelow(under);
    const std::vector<ImportLink> tops = TopLinks(graph);
    placer.Run(under, tops);
    // 0 when the first top item got no node.
    return placer.Finish(graph.tops.empty() ? 0 : placer.PlacedAt(graph.tops[0]));
}

// Builds the report sentence by sentence and adds only the parts whose counts are nonzero.
// leftOutAtLeast picks the "at least" wording, and notCarried items are joined with the
// enumeration comma.
std::string PlaceReportText(const PlaceResult& result) {
    std::string text = "导入了" + std::to_string(result.placed) + "个节点。";
    if (result.leftOut > 0)
        text += "地图最多容纳" + std::to_string(kMaxNodes) + "个节点，" +
                (result.leftOutAtLeast ? "至少还有" : "还有") + std::to_string(result.leftOut) +
                "项未能导入。";
    if (result.linksLeftOut > 0)
        text += "有" + std::to_string(result.linksLeftOut) +
                "个链接未能建立（节点的父节点已满或重复）。";
    if (result.fieldsCut > 0)
        text += "有" + std::to_string(result.fieldsCut) + "段文字超过地图所能容纳的" +
                std::to_string(kMaxFieldBytes) + "字节，已截断并以“…”结尾（第一处在“" +
                result.firstCut + "”）。";
    if (!result.notCarried.empty()) {
        text += "地图无法保存源文件中的：";
        for (std::size_t i = 0; i < result.notCarried.size(); ++i)
            text += (i ? "、" : "") + result.notCarried[i].first + "（" +
                    std::to_string(result.notCarried[i].second) + "项）";
        text += "。";
    }
    return text;
}

}  // namespace zelvane
