/*
 * Tests searching the map by node name. SearchEnter looks through nodes 1..Count from SearchPos.
 * On a hit it shows that node in the centre and returns its number. On a miss it returns 0 and
 * sets SearchPos back to 1, so the next press starts over. SearchTextChanged also sends the search
 * back to node 1. NameContains compares GB18030 names one character at a time, ignoring case. The
 * fixture names nodes in order, and Enters collects what each press returns.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "codec/Gb18030.h"
#include "view/History.h"
#include "view/Navigation.h"
#include "view/Search.h"

namespace zelvane::testing {
namespace {

class Search : public ViewTest {
protected:
    // Names are given to nodes 1, 2, 3… in the order of the list, and Count is set to the number
    // of names.
    void Name(std::initializer_list<const char*> names) {
        MakeNodes(int(names.size()));
        int i = 1;
        for (const char* n : names) Nodes().Items[i++].Name = n;
    }
    // The node each Enter shows, 0 when it shows nothing.
    std::vector<int> Enters(const std::string& text, int presses) {
        std::vector<int> shown;
        for (int k = 0; k < presses; ++k) shown.push_back(SearchEnter(state, text, ui));
        return shown;
    }
};

TEST_F(Search, EachEnterShowsTheNextHitAndWrapsAfterAnEmptyPress) {
    Name({"Alpha", "beta", "ALPHABET"});
    // "alpha" is found in node 1 and in node 3, then the third press misses and sends the search
    // back to node 1, so the fourth press finds 1 again.
    EXPECT_EQ(Enters("alpha", 4), (std::vector<int>{1, 3, 0, 1}));
    SearchTextChanged(state);
    // "ALPHABET" ends in "bet" and has no "beta", so only node 2 is a hit.
    EXPECT_EQ(Enters("beta", 3), (std::vector<int>{2, 0, 2}));
}

TEST_F(Search, AHitIsShownInTheCentre) {
    Name({"Alpha", "beta", "ALPHABET"});
    Link(1, 3);
    // Setting MidCol away from the centre checks that a hit moves the pivot back to kCentreCol.
    state.grid.MidCol = 7;
    EXPECT_EQ(SearchEnter(state, "bet", ui), 2);
    EXPECT_EQ(state.grid.MidCol, kCentreCol);
    EXPECT_EQ(state.grid.CurNode(), 2);
    EXPECT_EQ(state.grid.SelNode, 2);
    // SearchPos is one past the hit, so the next press starts at node 3.
    EXPECT_EQ(state.SearchPos, 3);
    ExpectOnlyCells({{5, 14}});  // unlinked node 2 stands alone
    EXPECT_EQ(ui.Relayouts(), 1);

    EXPECT_EQ(SearchEnter(state, "bet", ui), 3);
    // Node 3 is a son of node 1, so the relayout places 1 to its left on the chain row.
    EXPECT_EQ(Cell(4, 14), 1);
}

TEST_F(Search, ChangingTheTextStartsAgainAtNodeOne) {
    Name({"Alpha", "beta", "ALPHABET"});
    EXPECT_EQ(SearchEnter(state, "alpha", ui), 1);
    SearchTextChanged(state);
    // The search starts again at node 1, and "Alpha" does not contain "alphab", so the first hit
    // is node 3.
    EXPECT_EQ(SearchEnter(state, "alphab", ui), 3);
    SearchTextChanged(state);
    // Without the reset, this search would start at node 4, past the end, and would miss.
    EXPECT_EQ(SearchEnter(state, "alphabe", ui), 3);
}

TEST_F(Search, EmptyTextDoesNothing) {
    Name({"Alpha"});
    // An empty text returns before SearchPos is read or changed.
    state.SearchPos = 7;
    EXPECT_EQ(SearchEnter(state, "", ui), 0);
    EXPECT_EQ(state.SearchPos, 7);
    EXPECT_EQ(ui.Relayouts(), 0);
}

TEST_F(Search, NoMapResetsTheStart) {
    // No nodes were made, so there is nothing to search: SearchPos goes back to 1 and no relayout
    // happens.
    state.SearchPos = 3;
    EXPECT_EQ(SearchEnter(state, "a", ui), 0);
    EXPECT_EQ(state.SearchPos, 1);
    EXPECT_EQ(ui.Relayouts(), 0);
}

TEST_F(Search, MissLeavesTheViewAndResetsTheStart) {
    Name({"Alpha", "beta"});
    // Only slots 1..Count are searched, so the name in slot 0 and the name in slot 3 are never
    // reached.
    Nodes().Items[0].Name = "gamma";  // the template is never searched
    Nodes().Items[3].Name = "gamma";  // nor a slot above Count
    ShowInCentre(state, 1, ui);
    auto grid = state.grid.CellNode;
    state.SearchPos = 2;
    EXPECT_EQ(SearchEnter(state, "gamma", ui), 0);
    EXPECT_EQ(state.SearchPos, 1);
    EXPECT_EQ(state.grid.CellNode, grid);
    // The one relayout is the one from ShowInCentre, so a miss adds none.
    EXPECT_EQ(ui.Relayouts(), 1);
}

TEST_F(Search, HitIsNotRecordedInTheHistory) {
    Name({"root", "child", "other"});
    Link(1, 2);
    ResetHistory(state.history);
    ShowInCentre(state, 1, ui);
    Select(6, 14);
    GoToSelected(state, ui);  // history: 1, 2
    EXPECT_EQ(SearchEnter(state, "other", ui), 3);
    // The jump to node 3 pushes no entry, so Back still goes from position 1 to node 1.
    EXPECT_EQ(state.history.HistoryPos, 1);
    BackClick(state, ui);
    EXPECT_EQ(state.grid.CurNode(), 1);
}

TEST(NameContains, MatchesCharactersNotBytes) {
    const std::string zhongwen = "\xD6\xD0\xCE\xC4";  // 中文; its middle bytes D0 CE are 形
    struct Case {
        std::string name, text;
        bool match;
    } cases[] = {
        {"Alpha", "LPH", true},
        {"ALPHABET", "alphabet", true},
        {"", "a", false},
        {zhongwen, "\xCE\xC4", true},
        {zhongwen, "\xD0\xCE", false},           // would start inside 中
        {"x" + zhongwen + "Y", "\xC4Y", false},  // would start inside 文
        {"\x81\x61", "\x81\x41", false},         // 乤 and 丄: trail bytes are not letters
        {"\x81\x41", "a", false},
        {"\x81\x61"
         "a",
         "A", true},
        {"\xA3\xE1\xA6\xC1\xA7\xD8", "\xA3\xC1\xA6\xA1\xA7\xA8", true},  // ａαж ~ ＡΑЖ
        {Utf8ToGb18030("café"), Utf8ToGb18030("CAFÉ"), true},
        {"a\x80z", "\x80", true},                    // an invalid byte matches itself
        {"a\x80z", "\xFF", false},                   // but no other invalid byte
        {"a\x80z", Utf8ToGb18030("\uFFFD"), false},  // nor the replacement character
    };
    // Each name is compared at character boundaries only. Bytes that straddle two double-byte
    // characters, or a trail byte on its own, therefore do not count as a match.
    for (const Case& c : cases)
        EXPECT_EQ(NameContains(c.name, c.text), c.match)
            << Gb18030ToUtf8(c.name) << " / " << Gb18030ToUtf8(c.text);
}

}  // namespace
}  // namespace zelvane::testing
