/*
 * Restores consistent links in a freshly read map: clears record 0's lists, cleans each father and
 * son list of records 1..Count on its own, drops links only one side records, then moves a Root
 * naming no node to 1, noting each change in the report when one is given. Cleaning comes first so
 * that every partner looked up afterwards lies in 1..Count.
 */
#include "store/MapRepair.h"

#include "store/LinkList.h"

namespace zelvane {
namespace {

class Repairer {
public:
    Repairer(TNodes& nodes, LoadReport* report) : nodes_(nodes), report_(report) {}

    void Run() {
        ClearTemplateLists();
        for (int i = 1; i <= nodes_.Count; ++i) {
            CleanList(i, nodes_.Items[i].FatherList(), "父");
            CleanList(i, nodes_.Items[i].SonList(), "子");
        }
        for (int i = 1; i <= nodes_.Count; ++i) {
            DropOneSided(i, nodes_.Items[i].SonList(), true);
            DropOneSided(i, nodes_.Items[i].FatherList(), false);
        }
        FixRoot();
    }

private:
    void Note(const std::string& text) {
        if (report_) report_->repairs.push_back(text);
    }

    static std::string NodeName(int i) { return "第" + std::to_string(i) + "个节点"; }

    void ClearTemplateLists() {
        TNode& blank = nodes_.Items[0];
        // Only the count words are tested; when either is set, the whole arrays, entries and
        // counts alike, are zeroed.
        if (blank.Fathers[0] == 0 && blank.Sons[0] == 0) return;
        blank.Fathers.fill(0);
        blank.Sons.fill(0);
        Note("空白模板（第0个记录）含有链接，已清除");
    }

    void CleanList(int owner, LinkList list, const char* kind) {
        if (list.count() > kMaxListEntries) {
            list.entries[0] = kMaxListEntries;
            Note(NodeName(owner) + "的" + kind + "节点列表有16项，文件中没有第16项，已删去");
        }
        // Walks backwards so that removing entry k, which shifts later entries down, never skips
        // one still to check; of repeated entries the first is kept.
        for (Word k = list.count(); k >= 1; --k) {
            Word e = list.at(k);
            if (e == 0 || e > nodes_.Count) {
                RemoveFromList(list, k);
                Note(NodeName(owner) + "的" + kind + "节点列表含有不存在的节点" + std::to_string(e) +
                     "，已删去");
            } else if (FindInList(list.entries, e) < k) {
                RemoveFromList(list, k);
                Note(NodeName(owner) + "的" + kind + "节点列表重复含有节点" + std::to_string(e) +
                     "，已删去重复项");
            }
        }
    }

    void DropOneSided(int owner, LinkList list, bool sons) {
        for (Word k = list.count(); k >= 1; --k) {
            Word partner = list.at(k);
            TNode& other = nodes_.Items[partner];
            // A son link stands only when the partner's fathers name the owner, and the reverse
            // for father links; each side is cleaned in its own pass.
            if (FindInList(sons ? other.Fathers : other.Sons, Word(owner)) != 0) continue;
            RemoveFromList(list, k);
            Note(NodeName(owner) + "与" + NodeName(partner) + "的链接只记录在一方，已删去");
        }
    }

    void FixRoot() {
        if (nodes_.Count == 0 || (nodes_.Root >= 1 && nodes_.Root <= nodes_.Count)) return;
        Note("根节点" + std::to_string(nodes_.Root) + "不存在，已改为第1个节点");
        nodes_.Root = 1;
    }

    TNodes& nodes_;
    LoadReport* report_;
};

}  // namespace

void RepairLinks(TNodes& nodes, LoadReport* report) { Repairer(nodes, report).Run(); }

}  // namespace zelvane
