/*
 * Checks FitOnScreen, which places a window's client rectangle from the wanted and minimum sizes,
 * the free screen area and the frame, and ExpectedFrame, which gives that frame for a scale.
 * Beyond each exact rectangle, the framed window's top-left corner must lie in the free area, and
 * so must the whole framed window unless it was held at its minimum.
 */
#include <gtest/gtest.h>

#include "platform/ScreenFit.h"

namespace zelvane {
namespace {

struct FitCase {
    const char* what;
    QSize wanted, minimum;
    QRect available;
    QMargins frame;
    QRect client;  // expected client geometry
};

TEST(ScreenFit, WindowAndTitleBarStayInTheFreeArea) {
    const QMargins frame(2, 16, 2, 2);
    // First case: the framed size 779x558 leaves 821x442 of a 1600x1000 area; half is (410,221),
    // and adding the frame's left 2 and top 16 gives (412,237).
    const FitCase cases[] = {
        {"fits: centred", {775, 540}, {480, 320}, {0, 0, 1600, 1000}, frame, {412, 237, 775, 540}},
        {"scale 2 on 1600x1000: lower, title bar on screen", {775, 540}, {480, 320},
         {0, 0, 800, 500}, frame, {12, 16, 775, 482}},
        {"too wide and too high", {2000, 1500}, {480, 320}, {0, 0, 800, 500}, frame,
         {2, 16, 796, 482}},
        {"a panel on top and a second screen to the left", {775, 540}, {480, 320},
         {1600, 30, 800, 470}, frame, {1612, 46, 775, 452}},
        {"free area below the minimum: minimum size, corner in the area", {775, 540},
         {480, 320}, {10, 20, 300, 200}, frame, {12, 36, 480, 320}},
        {"a minimum larger than wanted does not grow the window", {200, 100}, {480, 320},
         {0, 0, 800, 500}, frame, {300, 207, 200, 100}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = FitOnScreen(c.wanted, c.minimum, c.available, c.frame);
        EXPECT_EQ(got, c.client) << got.x() << "," << got.y() << " " << got.width() << "x"
                                 << got.height();
        const QRect outer = got.marginsAdded(c.frame);
        EXPECT_TRUE(c.available.contains(outer.topLeft()));
        if (got.size() != c.minimum) {
            EXPECT_TRUE(c.available.contains(outer));
        }
    }
}

TEST(ScreenFit, ExpectedFrameShrinksWithTheScale) {
    EXPECT_EQ(ExpectedFrame(1), QMargins(4, 32, 4, 4));
    EXPECT_EQ(ExpectedFrame(2), QMargins(2, 16, 2, 2));
    // A scale of 0 gets the same frame as scale 1.
    EXPECT_EQ(ExpectedFrame(0), QMargins(4, 32, 4, 4));
}

}  // namespace
}  // namespace zelvane
