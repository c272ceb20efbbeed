/*
 * Works out the rectangles of the top bar's search box and note from the window and tool bar
 * widths. MinimumTopBarWidth is the width at which the search box reaches its smallest size.
 */
#include "shell/TopBarLayout.h"

#include <algorithm>

namespace zelvane {
namespace {
constexpr int kMargin = 4;  // right of the search box, and between note and search box
}

TopBarPlaces PlaceTopBar(int windowWidth, int toolBarWidth) {
    const int room = windowWidth - toolBarWidth - 2 * kMargin;
    // Example: window 775, tool bar 400 gives room 367 and a search box 121 wide. Its left edge is
    // max(404, 650) = 650, and the note is 650 − 4 − 400 = 246 wide.
    const int search = std::clamp(room, kMinSearchWidth, kSearchWidth);
    const int searchLeft = std::max(toolBarWidth + kMargin, windowWidth - search - kMargin);
    TopBarPlaces places;
    places.search = QRect(searchLeft, 5, search, kSearchHeight);
    places.note =
        QRect(toolBarWidth, 0, std::max(0, searchLeft - kMargin - toolBarWidth), kTopBarHeight);
    return places;
}

int MinimumTopBarWidth(int toolBarWidth) { return toolBarWidth + kMinSearchWidth + 2 * kMargin; }

}  // namespace zelvane
