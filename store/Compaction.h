// Dropping the nodes no longer connected to the root and packing the rest.
#pragma once

#include <array>
#include <string>

#include "store/Node.h"

namespace zelvane {

using ReduceMarks = std::array<bool, kSlotCount>;

// Marks `node` and every node connected to it through sons and fathers.
void MarkLinked(const TNodes& nodes, Word node, ReduceMarks& marks);

struct CompactionResult {
    bool refused = false;  // Root names no node in use; nothing changed
    Word oldCount = 0;
    Word newCount = 0;
};

// Packs the map in place. `copiedNode`, when given, follows its node to its
// new slot and becomes 0 when the node is dropped.
CompactionResult Compact(TNodes& nodes, Word* copiedNode = nullptr);

// "共有N个节点，压缩了M个节点。"
std::string CompactionReportText(const CompactionResult& result);
inline constexpr const char* kCompactionCaption = "压缩数据";
inline constexpr const char* kCompactionRefusedText = "根节点无效，无法压缩数据！";

}  // namespace zelvane
