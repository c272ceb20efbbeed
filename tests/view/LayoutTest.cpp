/*
 * Tests Show, which lays out a pivot node on an 11-column, 29-row grid. The pivot sits on chain
 * row 14 in its column (5 unless given), and the chain runs left through first fathers and right
 * through first sons. A chain node's other fathers stack up from row 13 in the column to its left,
 * and its other sons go down from row 15 in the column to its right. Show may also swap the pivot
 * to the front of its chain neighbours' lists, and it drives the ui in a fixed order.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "view/Layout.h"

namespace zelvane::testing {
namespace {

using Layout = ViewTest;

// The ui sees repaint, sound, note and buttons in that order. The note is the node's raw bytes
// after two blanks, and the map is left as it was.
TEST_F(Layout, LoneNodeFillsOnlyTheCentreAndRunsTheUiStepsInOrder) {
    MakeNodes(1);
    Nodes().Items[1].Note = "\xD6\xD0";  // raw GB18030 bytes go through unchanged
    auto before = Nodes();
    Show(1);
    ExpectOnlyCells({{5, 14}});
    EXPECT_EQ(Cell(5, 14), 1);
    EXPECT_EQ(Nodes(), before);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"repaint", "sound", "note", "buttons"}));
    EXPECT_EQ(ui.note, "  \xD6\xD0");
}

TEST_F(Layout, EmptyNoteShowsTwoBlanks) {
    MakeNodes(1);
    Show(1);
    EXPECT_EQ(ui.note, "  ");
}

// Showing node 0 clears every cell, including one left from an earlier layout, and shows an empty
// note.
TEST_F(Layout, EmptyPivotLeavesTheGridEmpty) {
    MakeNodes(2);
    Link(1, 2);
    state.grid.CellNode[3][20] = 2;  // left over from an earlier map
    Show(0);
    ExpectOnlyCells({});
    EXPECT_EQ(ui.note, "  ");
}

// Son 2 continues the chain in column 6, and the remaining sons 3 and 4 go below it from row 15.
TEST_F(Layout, SonsOfThePivotFillTheNextColumn) {
    MakeNodes(4);  // A=1 with sons B=2, C=3, D=4
    LinkSons(1, {2, 3, 4});
    Show(1);
    EXPECT_EQ(ChainRow(), (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Rows(6, 15, 17), (std::vector<int>{3, 4, 0}));
    ExpectOnlyCells({{5, 14}, {6, 14}, {6, 15}, {6, 16}});  // no fathers: left side empty
}

TEST_F(Layout, OtherFathersOfTheFirstSonFillTheUpperHalf) {
    MakeNodes(5);  // E=5 is a second father of B=2
    LinkSons(1, {2, 3, 4});
    Link(5, 2);
    Show(1);
    EXPECT_EQ(Rows(5, 12, 13), (std::vector<int>{0, 5}));
}

// Pivot 4 at position 3 of its father's sons swaps with position 1, so 3 keeps its place. Each
// weight moves with its son, and 32 is the weight position 1 held before.
TEST_F(Layout, PivotMovesToTheFrontOfItsFathersSonsBySwapping) {
    MakeNodes(4);
    LinkSons(1, {2, 3, 4});
    auto& a = Nodes().Items[1];
    a.SonWeights[2] = 40;
    a.SonWeights[3] = 50;
    Show(4);
    EXPECT_EQ(Sons(1), (std::vector<Word>{4, 3, 2}));
    EXPECT_EQ(a.SonWeights[1], 50);
    EXPECT_EQ(a.SonWeights[2], 40);
    EXPECT_EQ(a.SonWeights[3], 32);
    EXPECT_EQ(Cell(4, 14), 1);
    EXPECT_EQ(Rows(5, 15, 17), (std::vector<int>{3, 2, 0}));
}

// Pivot 1 at position 3 of son 4's fathers swaps to the front, so [2, 3, 1] becomes [1, 3, 2], and
// the other fathers go up column 5.
TEST_F(Layout, PivotMovesToTheFrontOfItsSonsFathers) {
    MakeNodes(4);  // son 4 has fathers 2, 3, 1; pivot 1
    LinkFathers(4, {2, 3, 1});
    Show(1);
    EXPECT_EQ(Fathers(4), (std::vector<Word>{1, 3, 2}));
    EXPECT_EQ(Rows(5, 12, 13), (std::vector<int>{2, 3}));
}

TEST_F(Layout, NothingIsReorderedWhenThePivotIsFirstAlready) {
    MakeNodes(5);
    LinkSons(1, {2, 3});
    LinkSons(2, {4, 5});
    Link(3, 4);
    auto before = Nodes();
    Show(2);
    EXPECT_EQ(Nodes(), before);
}

// Position k of a list sits in row 15 - k for fathers and in row 13 + k for sons, so position 15
// reaches row 0 or row 28. Node 1 is node 2's first son because of the first loop, and it stays at
// the front.
TEST_F(Layout, FifteenEntryListsFillWholeHalves) {
    MakeNodes(30);
    for (Word f = 2; f <= 16; ++f) Link(f, 1);   // node 1: 15 fathers
    for (Word s = 17; s <= 30; ++s) Link(2, s);  // its first father 2: 15 sons
    Show(1);
    // Column 4: the fathers of node 1 at positions 2..15 in rows 13 up to 0.
    for (int k = 2; k <= 15; ++k) EXPECT_EQ(Cell(4, 15 - k), Fathers(1)[k - 1]) << k;
    // Column 5: the sons of node 2 at positions 2..15 in rows 15 down to 28.
    for (int k = 2; k <= 15; ++k) EXPECT_EQ(Cell(5, 13 + k), Sons(2)[k - 1]) << k;
    EXPECT_EQ(Cell(4, 14), 2);
    EXPECT_EQ(Sons(2)[0], 1);
}

// Sons[0] holds the count, so 16 here makes node 17 position 16, which has no row. Rows stop at
// 28, nothing is written above the chain row, and column 7 stays empty.
TEST_F(Layout, SixteenthEntryHasNoRowAndNothingSpills) {
    MakeNodes(20);
    // A list of 16 entries, as an older map may hold; only 15 fit the file but 16 the record.
    auto& centre = Nodes().Items[1];
    centre.Sons[0] = 16;
    for (int k = 1; k <= 16; ++k) {
        centre.Sons[k] = Word(k + 1);
        Nodes().Items[k + 1].Fathers = {1, 1};
    }
    Show(1);
    EXPECT_EQ(Cell(6, 14), 2);
    EXPECT_EQ(Cell(6, 28), 16);  // position 15 in the last row
    EXPECT_EQ(Rows(6, 0, 13), std::vector<int>(14, 0));
    EXPECT_EQ(Cell(7, 14), 0);
}

// An entry past the last node leaves its cell 0 instead of failing.
TEST_F(Layout, ListEntriesThatNameNoNodeShowAsEmptyCells) {
    MakeNodes(3);
    LinkSons(1, {2, 3});
    Nodes().Items[1].Sons[2] = 5000;  // damaged entry
    Show(1);
    EXPECT_EQ(Cell(6, 14), 2);
    EXPECT_EQ(Cell(6, 15), 0);
}

// The chain follows node 1's son list alone. Node 2's empty father list leaves column 5 above the
// chain row empty.
TEST_F(Layout, OneSidedLinkDoesNotEraseTheChainRow) {
    MakeNodes(2);
    Nodes().Items[1].Sons = {1, 2};  // node 2 does not list 1 as its father
    Show(1);
    EXPECT_EQ(ChainRow(), (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Rows(5, 0, 13), std::vector<int>(14, 0));
}

TEST_F(Layout, PivotInColumnZeroHasNoLeftSide) {
    MakeNodes(4);
    LinkFathers(2, {3, 1});  // 2's first father is 3; pivot 2 in column 0
    Link(2, 4);
    auto fathersBefore = Fathers(2);
    Show(2, 0);
    EXPECT_EQ(ChainRow(), (std::vector<int>{2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Fathers(2), fathersBefore);
    EXPECT_EQ(Rows(0, 15, 28), std::vector<int>(14, 0));
    EXPECT_EQ(Cell(5, 14), 0);  // the chain ends before the centre
    EXPECT_EQ(ui.note, "  ");
}

TEST_F(Layout, PivotInColumnTenHasNoRightSide) {
    MakeNodes(4);
    LinkSons(2, {3, 1});  // 2's sons 3, 1; pivot 2 in column 10
    Link(4, 2);
    Show(2, 10);
    EXPECT_EQ(ChainRow(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2}));
    EXPECT_EQ(Sons(2), (std::vector<Word>{3, 1}));
    EXPECT_EQ(Rows(10, 0, 13), std::vector<int>(14, 0));
}

// The chain is walked until the grid edge, not until a node repeats, so 1 and 2 alternate across
// all 11 columns.
TEST_F(Layout, CyclesEndAtTheGridEdge) {
    MakeNodes(2);
    Link(1, 2);
    Link(2, 1);
    Show(1);
    EXPECT_EQ(ChainRow(), (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST_F(Layout, SelfLinkRepeatsTheNodeAlongTheRow) {
    MakeNodes(1);
    Link(1, 1);
    Show(1);
    EXPECT_EQ(ChainRow(), std::vector<int>(11, 1));
}

TEST_F(Layout, PivotOutsideTheCentreLaysOutFromItsColumn) {
    MakeNodes(5);
    LinkSons(1, {2, 3});
    Link(3, 4);
    Link(4, 5);
    // Show node 1, then drop 3 (shown at (6, 15)) into column 6.
    Show(1);
    Show(3, 6);
    EXPECT_EQ(ChainRow(), (std::vector<int>{0, 0, 0, 0, 0, 1, 3, 4, 5, 0, 0}));
    EXPECT_EQ(Rows(6, 15, 16), (std::vector<int>{2, 0}));
    EXPECT_EQ(Sons(1), (std::vector<Word>{3, 2}));
}

// CellSide gives 2 for the centre, 0 for cells above the chain row or on it left of the centre,
// and 1 for cells below it or on it right of the centre.
TEST(CellSide, FollowsTheChainRowAndTheCentre) {
    struct Case {
        int col, row, side;
    } cases[] = {{5, 14, 2}, {4, 14, 0}, {5, 13, 0},  {0, 0, 0}, {10, 13, 0},
                 {6, 14, 1}, {5, 15, 1}, {10, 28, 1}, {0, 15, 1}};
    for (const Case& c : cases) {
        GridState grid;
        grid.SelCol = c.col;
        grid.SelRow = c.row;
        EXPECT_EQ(CellSide(grid), c.side) << c.col << ", " << c.row;
    }
}

// Side-0 cells in column c are father positions of the chain node in column c + 1, at row 15 -
// position. Side-1 cells are son positions of the node in column c - 1, at row 13 + position; for
// example, (7, 20) is son 20 - 13 = 7 of node 4. Nothing is found for the centre, or when that
// neighbour column is off the grid or empty on the chain row.
TEST_F(Layout, ListPositionOfSelectedCellFollowsTheTable) {
    MakeNodes(6);
    Link(2, 3);
    Link(3, 1);
    Link(1, 4);
    Link(4, 5);
    Show(1);  // chain row: 2 3 [1] 4 5 in columns 3..7
    struct Case {
        int col, row;
        bool found;
        Word owner;
        bool fathers;
        Word position;
    } cases[] = {
        {4, 14, true, 1, true, 1},   {4, 10, true, 1, true, 5},   {3, 0, true, 3, true, 15},
        {6, 14, true, 1, false, 1},  {7, 20, true, 4, false, 7},  {6, 28, true, 1, false, 15},
        {5, 14, false, 0, false, 0}, {1, 13, false, 0, false, 0},  // neighbour chain cell 0
        {10, 3, false, 0, false, 0}, {0, 20, false, 0, false, 0},  // no neighbour column
        {9, 16, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        state.grid.SelCol = c.col;
        state.grid.SelRow = c.row;
        auto where = ListPositionOfSelectedCell(state);
        ASSERT_EQ(where.has_value(), c.found) << c.col << ", " << c.row;
        if (!where) continue;
        EXPECT_EQ(where->owner, c.owner) << c.col << ", " << c.row;
        EXPECT_EQ(where->fathers, c.fathers) << c.col << ", " << c.row;
        EXPECT_EQ(where->position, c.position) << c.col << ", " << c.row;
    }
}

}  // namespace
}  // namespace zelvane::testing
