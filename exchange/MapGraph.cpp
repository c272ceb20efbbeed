/*
 * Turns a map into an import graph so it can be placed under another map's node. Record i becomes
 * item i-1 with its fields, and each son link keeps both of its weights. The root is the only top,
 * and a map without a valid root gives an empty graph.
 */
#include "exchange/MapGraph.h"

#include "store/LinkList.h"

namespace zelvane {

ImportGraph GraphFromMap(const TNodes& map) {
    ImportGraph graph;
    if (map.Root == 0 || map.Root > map.Count) return graph;
    graph.title = map.Items[map.Root].Name;
    for (int i = 1; i <= map.Count; ++i) {
        const TNode& n = map.Items[i];
        ImportItem item{n.Name, n.Param, n.Attach, n.Note, n.IsUrl, n.NameColor, n.Time, {}};
        graph.Add(std::move(item));
    }
    for (int i = 1; i <= map.Count; ++i) {
        const TNode& n = map.Items[i];
        for (Word k = 1; k <= n.Sons[0]; ++k) {
            const Word son = n.Sons[k];
            // The son's own weight for this father comes from its Fathers entry naming i. When
            // FindInList returns 0, the new-link weight is used instead.
            const Word back = FindInList(map.Items[son].Fathers, Word(i));
            graph.items[i - 1].sons.push_back(
                {std::size_t(son - 1), n.SonWeights[k],
                 back ? map.Items[son].FatherWeights[back] : kNewLinkWeight});
        }
    }
    graph.tops.push_back(map.Root - 1);
    return graph;
}

}  // namespace zelvane
