// Undo and redo of editing commands on the open map, and what the view shows after.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ViewFixture.h"
#include "store/Compaction.h"
#include "store/LinkList.h"
#include "view/History.h"
#include "view/Navigation.h"
#include "view/Undo.h"

namespace zelvane::testing {
namespace {

class UndoTest : public ViewTest {
protected:
    // 1 is the root with sons 2, 3, 4; 5 stands alone (unlinked).
    void SetUp() override {
        MakeNodes(5);
        LinkSons(1, {2, 3, 4});
        Show(1);
    }
    // Runs `command` as one recorded editing command.
    void Edit(const std::function<void()>& command, bool renumbers = false) {
        EditScope scope(state, "edit", renumbers);
        command();
    }
    Word NewSon(Word father) {
        const Word fresh = Nodes().Count + 1;
        Link(father, fresh);
        Nodes().Count = fresh;
        Nodes().Items[fresh].Name = "new";
        return fresh;
    }
};

void LinkIn(TNodes& nodes, Word father, Word son) {
    SilentNotifier quiet;
    ASSERT_TRUE(AddLink(nodes, father, son, quiet));
}

struct Command {
    const char* name;
    std::function<void(MapState&)> run;
    bool renumbers = false;
};

TEST_F(UndoTest, EveryKindOfCommandIsUndoneAndRedoneExactly) {
    const std::vector<Command> commands = {
        {"new son",
         [](MapState& s) {
             LinkIn(s.Nodes(), 3, 6);
             s.Nodes().Count = 6;
         }},
        {"new father",
         [](MapState& s) {
             LinkIn(s.Nodes(), 6, 2);
             s.Nodes().Count = 6;
         }},
        {"attribute edit",
         [](MapState& s) {
             TNode& n = s.Nodes().Items[2];
             n.Name = "renamed";
             n.Note = std::string(70000, 'x');
             n.Time = 45000.5;
             n.IsUrl = true;
             n.NameColor = 0xFF;
         }},
        {"unlink",
         [](MapState& s) {
             TNodes& nodes = s.Nodes();
             RemoveFromList(nodes.Items[1].SonList(), FindInList(nodes.Items[1].Sons, 3));
             RemoveFromList(nodes.Items[3].FatherList(), FindInList(nodes.Items[3].Fathers, 1));
         }},
        {"paste as son", [](MapState& s) { LinkIn(s.Nodes(), 2, 5); }},
        {"attachment", [](MapState& s) { s.Nodes().Items[4].Attach = "/tmp/a file.txt"; }},
        {"set root", [](MapState& s) { s.Nodes().Root = 3; }},
        {"compaction", [](MapState& s) { Compact(s.Nodes(), &s.CopiedNode); }, true},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        state = MapState();
        SetUp();
        const TNodes before = Nodes();
        Edit([&] { c.run(state); }, c.renumbers);
        const TNodes after = Nodes();
        ASSERT_NE(before, after);
        ASSERT_TRUE(state.undo.CanUndo());
        ASSERT_TRUE(UndoEdit(state, ui));
        EXPECT_EQ(Nodes(), before);
        EXPECT_FALSE(state.undo.CanUndo());
        ASSERT_TRUE(RedoEdit(state, ui));
        EXPECT_EQ(Nodes(), after);
        EXPECT_FALSE(state.undo.CanRedo());
    }
}

TEST_F(UndoTest, NavigationIsNeitherRecordedNorUndone) {
    const Word fresh = [&] {
        EditScope scope(state, "new");
        return NewSon(1);  // 1's sons: 2 3 4 fresh
    }();
    // A click on son 4 brings it to the front of its father's sons.
    Select(kCentreCol + 1 + 0, kChainRow + 2);  // third son of 1, shown below the chain
    ASSERT_EQ(state.grid.SelNode, 4);
    GoToSelected(state, ui);
    RootClick(state, ui);  // the relayout after the undo must not be what restores the order
    ASSERT_EQ(Sons(1), (std::vector<Word>{4, 3, 2, fresh}));
    EXPECT_EQ(state.undo.UndoCount(), 1u);

    ASSERT_TRUE(UndoEdit(state, ui));
    // The new son is gone; the order the click gave stays.
    EXPECT_EQ(Sons(1), (std::vector<Word>{4, 3, 2}));
    EXPECT_EQ(Nodes().Count, 5);
    EXPECT_EQ(Nodes().Items[fresh], Nodes().Items[0]);
    ASSERT_TRUE(RedoEdit(state, ui));
    EXPECT_EQ(Sons(1), (std::vector<Word>{4, 3, 2, fresh}));
}

TEST_F(UndoTest, UndoKeepsTheOrderNavigationGaveANodesFathers) {
    // 6 has the fathers 2, 3, 4; the edit renames it and gives it the father 5.
    Nodes().Count = 6;
    Nodes().Items[6].Name = "N6";
    LinkFathers(6, {2, 3, 4});
    Edit([&] {
        Nodes().Items[6].Name = "renamed";
        Link(5, 6);
    });
    // Then "靠近中间" on the second father (row 13 left of the centre) makes it the first.
    Show(6);
    Select(kCentreCol - 1, kChainRow - 1);
    ASSERT_EQ(state.grid.SelNode, 3);
    MoveCloserClick(state, ui);
    ASSERT_EQ(Fathers(6), (std::vector<Word>{3, 2, 4, 5}));
    const Word weightOf3 = Nodes().Items[6].FatherWeights[1];

    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(Nodes().Items[6].Name, "N6");
    EXPECT_EQ(Fathers(6), (std::vector<Word>{3, 2, 4}));  // 5 gone, the order kept
    EXPECT_EQ(Nodes().Items[6].FatherWeights[1], weightOf3);
    EXPECT_EQ(Sons(5), std::vector<Word>{});
    ASSERT_TRUE(RedoEdit(state, ui));
    EXPECT_EQ(Fathers(6), (std::vector<Word>{3, 2, 4, 5}));
    EXPECT_EQ(Nodes().Items[6].Name, "renamed");
}

TEST_F(UndoTest, UndoAndRedoLeaveBackAndForwardAsTheyWere) {
    ResetHistory(state.history);
    Show(1);
    Select(kCentreCol + 1, kChainRow);  // 2
    GoToSelected(state, ui);
    BackClick(state, ui);  // at 1, with 2 ahead
    ASSERT_TRUE(ui.forwardEnabled);
    const HistoryRing ring = state.history;
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    for (const Case& c : {Case{"rename", [&] { Nodes().Items[3].Name = "x"; }},
                          Case{"new son", [&] { NewSon(4); }},
                          Case{"set root", [&] { Nodes().Root = 3; }}}) {
        Edit(c.edit);
        for (bool undo : {true, false}) {
            ASSERT_TRUE(undo ? UndoEdit(state, ui) : RedoEdit(state, ui)) << c.what;
            EXPECT_EQ(state.history.History, ring.History) << c.what << (undo ? " undone" : " redone");
            EXPECT_EQ(state.history.HistoryPos, ring.HistoryPos) << c.what;
            EXPECT_FALSE(ui.backEnabled) << c.what;
            EXPECT_TRUE(ui.forwardEnabled) << c.what;
        }
        ASSERT_TRUE(UndoEdit(state, ui));
    }
    ForwardClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 2);
}

TEST_F(UndoTest, ACommandThatChangesNothingLeavesNoRecord) {
    Edit([] {});
    Edit([&] { Nodes().Items[2].Name = "N2"; });  // the same text again
    EXPECT_FALSE(state.undo.CanUndo());
    EXPECT_FALSE(UndoEdit(state, ui));
    EXPECT_FALSE(RedoEdit(state, ui));
}

TEST_F(UndoTest, KeepsTheLastFiftyCommandsAndANewCommandForgetsRedo) {
    std::vector<TNodes> maps{Nodes()};
    for (int i = 0; i < 60; ++i) {
        Edit([&] { Nodes().Items[2].Name = "name " + std::to_string(i); });
        maps.push_back(Nodes());
    }
    EXPECT_EQ(state.undo.UndoCount(), UndoStack::kDepth);
    while (UndoEdit(state, ui)) {
    }
    EXPECT_EQ(Nodes(), maps[60 - UndoStack::kDepth]);
    EXPECT_EQ(state.undo.RedoCount(), UndoStack::kDepth);

    ASSERT_TRUE(RedoEdit(state, ui));
    Edit([&] { Nodes().Items[3].Name = "other"; });
    EXPECT_FALSE(state.undo.CanRedo());
    EXPECT_EQ(state.undo.UndoCount(), 2u);
}

TEST_F(UndoTest, UndoingTheNodeOnShowLeavesTheViewOnNodesOfTheMap) {
    Word fresh = 0;
    Edit([&] { fresh = NewSon(2); });
    Select(kCentreCol + 1, kChainRow);  // 2 stands right of the root
    GoToSelected(state, ui);
    Select(kCentreCol + 1, kChainRow);  // and now fresh
    ASSERT_EQ(state.grid.SelNode, fresh);
    GoToSelected(state, ui);
    ASSERT_EQ(state.grid.CurNode(), fresh);
    state.CopiedNode = fresh;

    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(state.grid.CurNode(), 1);  // the root
    EXPECT_EQ(state.grid.MidCol, kCentreCol);
    EXPECT_EQ(state.CopiedNode, 0);
    EXPECT_EQ(state.grid.SelNode, 0);
    for (Word n : state.history.History) EXPECT_LE(n, Nodes().Count);
    for (const auto& column : state.grid.CellNode)
        for (int cell : column) EXPECT_LE(cell, Nodes().Count);
    EXPECT_GT(ui.Relayouts(), 0);
}

TEST_F(UndoTest, UndoKeepsTheCurrentNodeWhenItStaysInTheMap) {
    Show(3);
    const int relayouts = ui.Relayouts();
    Edit([&] { Nodes().Items[3].Note = "note"; });
    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(state.grid.CurNode(), 3);
    EXPECT_EQ(ui.Relayouts(), relayouts + 1);
    EXPECT_EQ(ui.note, "  ");  // the caption shows the restored note
}

TEST_F(UndoTest, CompactionUndoneGivesBackTheNodesAndTheCopiedNode) {
    // 5 is unlinked; link 6 behind it so that compaction moves a node.
    Link(1, 6);
    Nodes().Count = 6;
    state.CopiedNode = 6;
    const TNodes before = Nodes();
    Edit([&] { Compact(Nodes(), &state.CopiedNode); }, true);
    RootClick(state, ui);
    ASSERT_EQ(Nodes().Count, 5);
    ASSERT_EQ(state.CopiedNode, 5);  // 6 moved into the hole

    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(Nodes(), before);
    EXPECT_EQ(state.CopiedNode, 6);
    EXPECT_EQ(state.grid.CurNode(), 1);
    EXPECT_FALSE(BackEnabled(state.history));
    ASSERT_TRUE(RedoEdit(state, ui));
    EXPECT_EQ(Nodes().Count, 5);
    EXPECT_EQ(state.CopiedNode, 5);
}

// The find list breaks ties by when a node was last current: a number that
// names another node after an undo must not carry the old node's turn.
TEST_F(UndoTest, UndoForgetsWhenGoneOrRenumberedNodesWereCurrent) {
    Word fresh = 0;
    Edit([&] { fresh = NewSon(1); });
    Show(fresh);
    Show(1);
    ASSERT_GT(state.recent.LastCurrent[fresh], 0u);
    ASSERT_TRUE(UndoEdit(state, ui));  // the new node is gone
    EXPECT_EQ(state.recent.LastCurrent[fresh], 0u);
    EXPECT_GT(state.recent.LastCurrent[1], 0u);  // the root stays

    // 5 is unlinked; 6 behind it moves into its number on compaction.
    Link(1, 6);
    Nodes().Count = 6;
    Edit([&] { Compact(Nodes(), &state.CopiedNode); }, true);
    ForgetRecentNodes(state);  // as the window does after a compaction
    Show(5);                   // the node that was 6
    Show(1);
    ASSERT_TRUE(UndoEdit(state, ui));  // 5 is the unlinked node again, 6 the moved one
    for (int n = 2; n < kSlotCount; ++n) EXPECT_EQ(state.recent.LastCurrent[n], 0u) << n;
    Show(6);
    ASSERT_TRUE(RedoEdit(state, ui));  // and 6 is 5 again
    for (int n = 2; n < kSlotCount; ++n) EXPECT_EQ(state.recent.LastCurrent[n], 0u) << n;
}

TEST_F(UndoTest, ACommandEndedByAnErrorIsRecordedAsFarAsItWent) {
    EXPECT_THROW(Edit([&] {
                     Nodes().Items[2].Name = "half";
                     throw std::runtime_error("disk");
                 }),
                 std::runtime_error);
    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(Nodes().Items[2].Name, "N2");
}

TEST_F(UndoTest, AnotherMapForgetsTheCommands) {
    Edit([&] { Nodes().Items[2].Name = "x"; });
    AdoptMap(state, MakeEmptyMap());
    EXPECT_FALSE(state.undo.CanUndo());
}

}  // namespace
}  // namespace zelvane::testing
