// A small map builder and a ViewUi that records what the relayout asked of it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "store/Links.h"
#include "view/Layout.h"
#include "view/MapState.h"

namespace zelvane::testing {

// Keeps the name of each call in order in calls. Relayouts counts the "repaint" entries, so each
// relayout is counted by its repaint.
class RecordingUi : public ViewUi {
public:
    void RepaintGrid() override { calls.push_back("repaint"); }
    void PlayRefreshSound() override { calls.push_back("sound"); }
    void SetNoteCaption(const std::string& note) override {
        calls.push_back("note");
        this->note = note;
    }
    void SetBackForwardEnabled(bool back, bool forward) override {
        calls.push_back("buttons");
        backEnabled = back;
        forwardEnabled = forward;
    }
    int Relayouts() const { return int(std::count(calls.begin(), calls.end(), "repaint")); }

    std::vector<std::string> calls;
    std::string note;
    // Both flags start out true, so a test sees false only after SetBackForwardEnabled has been
    // called.
    bool backEnabled = true;
    bool forwardEnabled = true;
};

// Throws away every warning, so helpers can call AddLink without any output.
class SilentNotifier : public Notifier {
public:
    void Warning(std::string_view) override {}
};

class ViewTest : public ::testing::Test {
protected:
    // Nodes 1..count, named N1..Nn, no links.
    void MakeNodes(int count) {
        // Only slots 1..count get names; slots above count keep whatever they held before.
        Nodes().Count = Word(count);
        Nodes().Root = 1;
        for (int i = 1; i <= count; ++i) Nodes().Items[i].Name = "N" + std::to_string(i);
    }
    // If AddLink fails, ASSERT_TRUE fails the test and returns from this helper only; the calling
    // test then goes on.
    void Link(Word father, Word son) { ASSERT_TRUE(AddLink(Nodes(), father, son, notifier)); }
    void LinkSons(Word father, std::initializer_list<Word> sons) {
        for (Word s : sons) Link(father, s);
    }
    void LinkFathers(Word son, std::initializer_list<Word> fathers) {
        for (Word f : fathers) Link(f, son);
    }
    // Only the pivot cell is written; Relayout fills in the rest of the grid from it.
    void Show(int node, int midCol = kCentreCol) {
        state.grid.MidCol = Word(midCol);
        state.grid.CellNode[midCol][kChainRow] = node;
        Relayout(state, ui);
    }
    void Select(int col, int row) {
        state.grid.SelCol = col;
        state.grid.SelRow = row;
        // An empty cell selects node 0.
        state.grid.SelNode = Cell(col, row);
    }
    int Cell(int col, int row) const { return state.grid.CellNode[col][row]; }
    std::vector<int> ChainRow() const {
        std::vector<int> row;
        for (int c = 0; c < kGridCols; ++c) row.push_back(Cell(c, kChainRow));
        return row;
    }
    // Rows [from, to] of one column, in row order.
    std::vector<int> Rows(int col, int from, int to) const {
        std::vector<int> rows;
        for (int r = from; r <= to; ++r) rows.push_back(Cell(col, r));
        return rows;
    }
    std::vector<Word> Entries(const ListWords& list) const {
        // list[0] holds the number of entries, and the entries follow from index 1. For example,
        // {3, 2, 3, 4} gives {2, 3, 4}.
        return std::vector<Word>(list.begin() + 1, list.begin() + 1 + list[0]);
    }
    std::vector<Word> Sons(Word node) const { return Entries(Nodes().Items[node].Sons); }
    std::vector<Word> Fathers(Word node) const { return Entries(Nodes().Items[node].Fathers); }
    // Every cell but the given ones is 0.
    void ExpectOnlyCells(std::initializer_list<std::pair<int, int>> filled) const {
        for (int c = 0; c < kGridCols; ++c)
            for (int r = 0; r < kGridRows; ++r) {
                // Listed cells are skipped, so their contents are not checked here.
                if (std::find(filled.begin(), filled.end(), std::pair{c, r}) != filled.end())
                    continue;
                EXPECT_EQ(Cell(c, r), 0) << "cell (" << c << ", " << r << ")";
            }
    }

    TNodes& Nodes() { return state.Nodes(); }
    const TNodes& Nodes() const { return state.Nodes(); }

    MapState state;
    RecordingUi ui;
    SilentNotifier notifier;
};

}  // namespace zelvane::testing
