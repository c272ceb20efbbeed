// Where the note and the search box go on the top bar, right of the tool bar.
// As the window narrows the note gives way first, then the search box, down
// to its smallest width; the tool buttons never do.
#pragma once

#include <QRect>

namespace zelvane {

inline constexpr int kTopBarHeight = 31;
inline constexpr int kSearchWidth = 121, kMinSearchWidth = 60, kSearchHeight = 21;

struct TopBarPlaces {
    QRect note, search;
};

TopBarPlaces PlaceTopBar(int windowWidth, int toolBarWidth);

// The narrowest window whose top bar holds everything without overlap.
int MinimumTopBarWidth(int toolBarWidth);

}  // namespace zelvane
