// The open map: a fixed table of node records, as the map file stores it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zelvane {

using Word = std::uint16_t;

constexpr int kSlotCount = 1024;     // slots 0..1023; slot 0 is the blank template
constexpr Word kMaxNodes = 1023;     // nodes in use are 1..Count
constexpr int kListWords = 17;       // Word 0 is the count, Words 1..16 the entries
constexpr Word kMaxListEntries = 15; // all that the map file can hold per list
constexpr Word kNewLinkWeight = 32;

using ListWords = std::array<Word, kListWords>;

// One link list: the index Words and their parallel weights.
struct LinkList {
    ListWords& entries;
    ListWords& weights;
    Word count() const { return entries[0]; }
    Word at(Word position) const { return entries[position]; }
};

struct TNode {
    double Time = 0;         // TDateTime: days since 1899-12-30, local time
    std::int32_t NameColor = 0;
    bool IsUrl = false;
    ListWords Fathers{};
    ListWords FatherWeights{};
    ListWords Sons{};
    ListWords SonWeights{};
    std::string Name;  // byte strings in code page 936 (GB18030), exactly as stored
    std::string Param;
    std::string Attach;
    std::string Note;

    LinkList FatherList() { return {Fathers, FatherWeights}; }
    LinkList SonList() { return {Sons, SonWeights}; }
    bool operator==(const TNode&) const = default;
};

struct TNodes {
    Word Count = 0;
    Word Root = 0;
    std::array<TNode, kSlotCount> Items{};
    bool operator==(const TNodes&) const = default;
};

// TNodes is some 300 KB: keep it on the heap.
inline std::unique_ptr<TNodes> MakeEmptyMap() { return std::make_unique<TNodes>(); }

// Copies the template (slot 0) into every slot above Count.
void BlankSlotsAboveCount(TNodes& nodes, int from = -1, int to = kMaxNodes);

// True while the map has room for one more node (slot Count+1 exists).
inline bool CanCreateNode(const TNodes& nodes) { return nodes.Count < kMaxNodes; }

}  // namespace zelvane
