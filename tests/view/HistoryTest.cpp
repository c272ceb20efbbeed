/*
 * Tests the history ring behind the Back and Forward buttons. It is a fixed ring of Word entries
 * with a position: reset to hold node 1, stepped with wrap-around, and written by PushHistory,
 * which zeroes the entry after the one it writes so that Forward stops there.
 */
#include <gtest/gtest.h>

#include "view/History.h"

namespace zelvane {
namespace {

using Ring = std::array<Word, kHistorySize>;

// Builds an expected ring, with the given entries from position 0 and zeros after them.
Ring Entries(std::initializer_list<Word> front) {
    Ring ring{};
    std::copy(front.begin(), front.end(), ring.begin());
    return ring;
}

class History : public ::testing::Test {
protected:
    void SetUp() override { ResetHistory(ring); }
    HistoryRing ring;
};

TEST_F(History, ResetHoldsNodeOneAndDisablesBothButtons) {
    ring.History.fill(9);
    ring.HistoryPos = 7;
    ResetHistory(ring);
    EXPECT_EQ(ring.History, Entries({1}));
    EXPECT_EQ(ring.HistoryPos, 0);
    EXPECT_FALSE(BackEnabled(ring));
    EXPECT_FALSE(ForwardEnabled(ring));
}

// Stepping back from 0 gives 15 and forward from 15 gives 0, so the ring has 16 entries.
// HistoryStep only returns the position and leaves HistoryPos alone.
TEST_F(History, StepWrapsAroundTheRing) {
    EXPECT_EQ(HistoryStep(ring, -1), 15);
    EXPECT_EQ(HistoryStep(ring, +1), 1);
    ring.HistoryPos = 15;
    EXPECT_EQ(HistoryStep(ring, +1), 0);
    EXPECT_EQ(HistoryStep(ring, -1), 14);
    EXPECT_EQ(ring.HistoryPos, 15);
}

TEST_F(History, ClicksAppendAndEnableBack) {
    PushHistory(ring, 7);
    PushHistory(ring, 9);
    EXPECT_EQ(ring.History, Entries({1, 7, 9}));
    EXPECT_EQ(ring.HistoryPos, 2);
    EXPECT_TRUE(BackEnabled(ring));
    EXPECT_FALSE(ForwardEnabled(ring));
}

// From [1, 7, 9] after going back to position 1.
TEST_F(History, ClickAfterBack) {
    // Each case rebuilds [1, 7, 9] from a fresh ring, so no case sees another's pushes.
    struct Case {
        Word node;
        Ring entries;
        Word pos;
    } cases[] = {
        {9, Entries({1, 7, 9}), 2},     // where Forward leads: newer entries stay
        {1, Entries({1, 7, 9}), 0},     // the previous entry: just step back
        {4, Entries({1, 7, 4, 0}), 2},  // anything else cuts the newer entries off
    };
    for (const Case& c : cases) {
        ResetHistory(ring);
        PushHistory(ring, 7);
        PushHistory(ring, 9);
        ring.HistoryPos = 1;
        EXPECT_TRUE(ForwardEnabled(ring));
        PushHistory(ring, c.node);
        EXPECT_EQ(ring.History, c.entries) << c.node;
        EXPECT_EQ(ring.HistoryPos, c.pos) << c.node;
    }
}

// Only position 3 is zeroed, so node 5 at position 4 stays; Forward is still off because the next
// entry is 0.
TEST_F(History, CutOffClearsOnlyTheNextEntry) {
    for (Word n : {2, 3, 4, 5}) PushHistory(ring, n);
    ring.HistoryPos = 1;  // back to node 2
    PushHistory(ring, 8);
    EXPECT_EQ(ring.History, Entries({1, 2, 8, 0, 5}));
    EXPECT_FALSE(ForwardEnabled(ring));
}

// Node 7 two entries back is not treated as a step back; only the entries just before and after
// the position are checked.
TEST_F(History, OnlyNeighboursAreCompared) {
    PushHistory(ring, 7);
    PushHistory(ring, 9);
    PushHistory(ring, 4);
    PushHistory(ring, 7);  // two back: recorded again
    EXPECT_EQ(ring.History, Entries({1, 7, 9, 4, 7}));
    EXPECT_EQ(ring.HistoryPos, 4);
}

// Fifteen pushes fill positions 1 to 15, and the last one zeroes position 0 over the starting node
// 1. Back then runs from 15 down to 1, which is 14 steps, and stops before the zero.
TEST_F(History, FifteenClicksAllowFourteenBacks) {
    for (Word n = 2; n <= 16; ++n) PushHistory(ring, n);
    EXPECT_EQ(ring.HistoryPos, 15);
    EXPECT_EQ(ring.History[0], 0);  // the entry after the newest, cut off
    int backs = 0;
    while (BackEnabled(ring)) {
        ring.HistoryPos = HistoryStep(ring, -1);
        ++backs;
    }
    EXPECT_EQ(backs, 14);
    EXPECT_EQ(ring.History[ring.HistoryPos], 2);
}

}  // namespace
}  // namespace zelvane
