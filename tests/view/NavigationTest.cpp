#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "view/History.h"
#include "view/Navigation.h"

namespace zelvane::testing {
namespace {

class Navigation : public ViewTest {
protected:
    void Click(int col, int row) {
        Select(col, row);
        GoToSelected(state, ui);
    }
    void Start(int node) {
        ResetHistory(state.history);
        ShowInCentre(state, node, ui);
    }
};

// 1 -> 7 -> 9 and 1 -> 4: a small map to walk.
class Walk : public Navigation {
protected:
    void SetUp() override {
        MakeNodes(9);
        LinkSons(1, {7, 4});
        Link(7, 9);
        Start(1);
    }
};

TEST_F(Walk, ResetStateDisablesBothButtons) {
    EXPECT_FALSE(ui.backEnabled);
    EXPECT_FALSE(ui.forwardEnabled);
}

TEST_F(Walk, ClicksBackAndForwardFollowTheRing) {
    Click(6, 14);  // 7
    Click(6, 14);  // 9
    EXPECT_EQ(state.grid.CurNode(), 9);
    EXPECT_TRUE(ui.backEnabled);
    EXPECT_FALSE(ui.forwardEnabled);

    BackClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 7);
    EXPECT_EQ(state.history.HistoryPos, 1);
    EXPECT_TRUE(ui.forwardEnabled);

    ForwardClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 9);
    EXPECT_EQ(state.history.HistoryPos, 2);
}

// Back and Forward with an empty neighbouring entry (the keys work while the
// buttons are disabled) leave the view, the history and the grid as they are.
TEST_F(Walk, BackAndForwardWithNowhereToGoDoNothing) {
    struct Case {
        const char* what;
        int clicks;      // clicks on the first son before the command
        bool back;       // Back, else Forward
    };
    for (const Case& c : {Case{"Back after a reset", 0, true},
                          Case{"Forward after a reset", 0, false},
                          Case{"Forward at the newest entry", 2, false}}) {
        Start(1);
        for (int i = 0; i < c.clicks; ++i) Click(6, 14);
        const auto grid = state.grid.CellNode;
        const auto history = state.history;
        const int cur = state.grid.CurNode();
        const int relayouts = ui.Relayouts();
        if (c.back)
            BackClick(state, ui);
        else
            ForwardClick(state, ui);
        EXPECT_EQ(state.grid.CurNode(), cur) << c.what;
        EXPECT_EQ(state.grid.CellNode, grid) << c.what;
        EXPECT_EQ(state.history.History, history.History) << c.what;
        EXPECT_EQ(state.history.HistoryPos, history.HistoryPos) << c.what;
        EXPECT_EQ(ui.Relayouts(), relayouts) << c.what;
    }
    // Fourteen Backs after fifteen clicks reach the oldest entry; one more does nothing.
    MakeNodes(16);
    for (Word n = 1; n < 16; ++n) Link(n, Word(n + 1));
    Start(1);
    for (int i = 0; i < 15; ++i) Click(6, 14);
    for (int i = 0; i < 14; ++i) BackClick(state, ui);
    const int oldest = state.grid.CurNode();
    BackClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), oldest);
    EXPECT_NE(oldest, 0);
}

TEST_F(Walk, ClickOnTheCentreChangesNothing) {
    Click(6, 14);
    auto grid = state.grid.CellNode;
    auto history = state.history.History;
    int relayouts = ui.Relayouts();
    Click(5, 14);
    EXPECT_EQ(state.grid.CellNode, grid);
    EXPECT_EQ(state.history.History, history);
    EXPECT_EQ(ui.Relayouts(), relayouts);
}

TEST_F(Walk, ClickOnAHalfMakesItsColumnThePivot) {
    Click(6, 15);  // node 4, second son of 1
    EXPECT_EQ(state.grid.MidCol, 6);
    EXPECT_EQ(Cell(6, 14), 4);
    EXPECT_EQ(Cell(5, 14), 1);
    EXPECT_EQ(Sons(1), (std::vector<Word>{4, 7}));
    EXPECT_EQ(state.history.History[1], 4);

    BackClick(state, ui);  // Back puts the previous node into the centre again
    EXPECT_EQ(state.grid.MidCol, kCentreCol);
    EXPECT_EQ(state.grid.CurNode(), 1);
    EXPECT_EQ(Cell(6, 14), 4);  // 4 stays first son of 1
}

TEST_F(Navigation, BackAfterRootShowsNodeOneNotTheRoot) {
    MakeNodes(3);
    LinkSons(2, {3});
    Nodes().Root = 2;
    RootClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 2);
    Click(6, 14);  // 3
    BackClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 1);
    EXPECT_EQ(Cell(6, 14), 0);
}

TEST_F(Navigation, SetRootChangesOnlyTheRoot) {
    MakeNodes(3);
    LinkSons(1, {2, 3});
    Start(1);
    auto grid = state.grid.CellNode;
    int relayouts = ui.Relayouts();
    Select(6, 15);
    SetRootClick(state);
    EXPECT_EQ(Nodes().Root, 3);
    EXPECT_EQ(state.grid.CellNode, grid);
    EXPECT_EQ(ui.Relayouts(), relayouts);

    Select(0, 0);  // an empty cell
    SetRootClick(state);
    EXPECT_EQ(Nodes().Root, 3);
}

// The centre node 1 has the fathers A=2, B=3, C=4; 5 is a son of 1.
class ColumnMove : public Navigation {
protected:
    void SetUp() override {
        MakeNodes(6);
        LinkFathers(1, {2, 3, 4});
        Link(1, 5);
        Start(1);
    }
    void MoveAway(int col, int row) {
        Select(col, row);
        MoveAwayClick(state, ui);
    }
    void MoveCloser(int col, int row) {
        Select(col, row);
        MoveCloserClick(state, ui);
    }
};

TEST_F(ColumnMove, AwayOnRowThirteenSwapsWithTheNextEntry) {
    MoveAway(4, 13);
    EXPECT_EQ(Fathers(1), (std::vector<Word>{2, 4, 3}));
    EXPECT_EQ(Rows(4, 12, 14), (std::vector<int>{3, 4, 2}));
}

TEST_F(ColumnMove, CloserOnRowThirteenTakesTheChainRow) {
    MoveCloser(4, 13);
    EXPECT_EQ(Fathers(1), (std::vector<Word>{3, 2, 4}));
    EXPECT_EQ(Rows(4, 12, 14), (std::vector<int>{4, 2, 3}));
}

TEST_F(ColumnMove, WeightsMoveWithTheirEntries) {
    Nodes().Items[1].FatherWeights[3] = 77;
    MoveCloser(4, 12);
    EXPECT_EQ(Fathers(1), (std::vector<Word>{2, 4, 3}));
    EXPECT_EQ(Nodes().Items[1].FatherWeights[2], 77);
}

TEST_F(ColumnMove, NoMoveAtTheEndsButStillARelayout) {
    auto before = Nodes();
    int relayouts = ui.Relayouts();
    MoveAway(4, 12);    // last father
    MoveCloser(4, 14);  // chain row: position 1
    MoveCloser(5, 14);  // centre
    MoveAway(5, 14);
    MoveAway(6, 14);  // only son
    MoveAway(2, 13);  // the chain row of column 3 is empty: no list
    EXPECT_EQ(Nodes(), before);
    EXPECT_EQ(ui.Relayouts(), relayouts + 6);
}

TEST_F(ColumnMove, AwayOnTheChainRowBringsTheNextEntryIn) {
    MoveAway(4, 14);
    EXPECT_EQ(Fathers(1), (std::vector<Word>{3, 2, 4}));
    EXPECT_EQ(Cell(4, 14), 3);
    EXPECT_EQ(Cell(4, 13), 2);
}

TEST_F(Navigation, MovingThePivotFromTheFrontIsUndoneByTheRelayout) {
    MakeNodes(3);
    LinkSons(1, {2, 3});
    Start(1);
    Click(6, 15);  // node 3 becomes the pivot of column 6
    ASSERT_EQ(state.grid.MidCol, 6);
    auto sons = Sons(1);
    Select(6, 14);  // the pivot: position 1 of 1's sons
    MoveAwayClick(state, ui);
    EXPECT_EQ(Sons(1), sons);
    EXPECT_EQ(Cell(6, 14), 3);
}

TEST_F(Navigation, CloserRightOfThePivotTakesTheEntryOutOfView) {
    // Centre 1 -> son 2 (column 6); 2 has the fathers 1 and 3. 2 -> son 4 (column 7) whose
    // fathers are 2 and 5. Pivot 1 in the centre; row 13 of column 6 shows 5.
    MakeNodes(5);
    Link(1, 2);
    Link(3, 2);
    Link(2, 4);
    Link(5, 4);
    Start(1);
    ASSERT_EQ(Cell(6, 13), 5);
    Select(6, 13);
    MoveCloserClick(state, ui);
    EXPECT_EQ(Fathers(4), (std::vector<Word>{5, 2}));
    EXPECT_EQ(Cell(6, 14), 2);  // derived from the left
    EXPECT_EQ(Cell(6, 13), 2);  // shown a second time
}

}  // namespace
}  // namespace zelvane::testing
