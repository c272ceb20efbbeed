// The program's map-wide state in one object, so tests can make a fresh one:
// the open map, the grid, the history ring, the search start, the copied node,
// the undo stack, and for the find list the order nodes were current in and
// their prepared texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "store/MapFile.h"
#include "store/Node.h"
#include "view/FindIndex.h"
#include "view/UndoStack.h"

namespace zelvane {

constexpr int kGridCols = 11;
constexpr int kGridRows = 29;
constexpr int kChainRow = 14;
constexpr int kCentreCol = 5;
constexpr int kHistorySize = 16;

// A cell or list value names a node only when it lies in 1..1023; anything
// else is shown as an empty cell and never used as an index.
inline bool HoldsNode(int value) { return value >= 1 && value <= kMaxNodes; }

struct GridState {
    // CellNode[col][row]: the node shown in each cell, 0 for an empty cell.
    std::array<std::array<int, kGridRows>, kGridCols> CellNode{};
    Word MidCol = kCentreCol;  // the pivot column
    int SelCol = 0;            // the cell last pointed at
    int SelRow = 0;
    int SelNode = 0;           // the node of the cell last pressed

    int& CurNode() { return CellNode[kCentreCol][kChainRow]; }
    int CurNode() const { return CellNode[kCentreCol][kChainRow]; }
};

struct HistoryRing {
    std::array<Word, kHistorySize> History{};
    Word HistoryPos = 0;
};

struct MapState {
    std::unique_ptr<TNodes> nodes = MakeEmptyMap();
    GridState grid;
    HistoryRing history;
    int SearchPos = 1;
    Word CopiedNode = 0;
    UndoStack undo;
    // Changes whenever another map becomes the open one (a load, a new map):
    // an edit begun on one map is never recorded or applied on another.
    std::uint64_t mapId = 0;
    RecentNodes recent;  // touched by every relayout
    FindIndex findIndex;

    TNodes& Nodes() { return *nodes; }
    const TNodes& Nodes() const { return *nodes; }
};

// The user-interface steps that end every relayout; the window implements them.
class ViewUi {
public:
    virtual ~ViewUi() = default;
    virtual void RepaintGrid() = 0;
    virtual void PlayRefreshSound() = 0;  // the window checks SoundOn
    virtual void SetNoteCaption(const std::string& noteBytes) = 0;  // "  " + Note, raw bytes
    virtual void SetBackForwardEnabled(bool back, bool forward) = 0;
};

// A ViewUi that does nothing, for the map tool and benchmarks.
class NullViewUi : public ViewUi {
public:
    void RepaintGrid() override {}
    void PlayRefreshSound() override {}
    void SetNoteCaption(const std::string&) override {}
    void SetBackForwardEnabled(bool, bool) override {}
};

// LoadMap: reads the file (see LoadMapFile), resets the history, clears
// CopiedNode and the undo stack, and changes mapId. The caller then shows the root. Throws like LoadMapFile.
void LoadMap(MapState& state, const std::string& path, LoadReport* report = nullptr,
             KnownFile* read = nullptr);

// After a new map, or indices renumbered: forgets which nodes were current.
void ForgetRecentNodes(MapState& state);

// Another map is open now (made in place): history, copied node, undo stack
// and recent nodes are forgotten, and mapId changes.
void ForgetOldMap(MapState& state);

// AdoptMap: makes `nodes`, already read from a file, the open map as LoadMap does.
void AdoptMap(MapState& state, std::unique_ptr<TNodes> nodes);

}  // namespace zelvane
