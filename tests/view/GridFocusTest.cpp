#include <gtest/gtest.h>

#include "view/GridFocus.h"

namespace zelvane::testing {
namespace {

using S = FocusStep;

// A grid with nodes in the given cells only.
GridState GridWith(std::initializer_list<GridCell> cells) {
    GridState grid;
    int node = 1;
    for (GridCell c : cells) grid.CellNode[c.col][c.row] = node++;
    return grid;
}

struct StepCase {
    GridCell from;
    FocusStep step;
    std::optional<GridCell> to;
};

void ExpectSteps(const GridState& grid, std::initializer_list<StepCase> cases) {
    for (const StepCase& k : cases) {
        const auto to = NextFocusCell(grid, k.from, k.step);
        EXPECT_EQ(to.has_value(), k.to.has_value())
            << "from (" << k.from.col << ", " << k.from.row << ") step " << int(k.step);
        if (to && k.to) {
            EXPECT_EQ(*to, *k.to) << "from (" << k.from.col << ", " << k.from.row << ") step "
                                  << int(k.step) << " went to (" << to->col << ", " << to->row
                                  << ")";
        }
    }
}

TEST(GridFocus, UpAndDownStayInTheColumnAndSkipEmptyCells) {
    // Column 5: fathers in rows 13 and 11 (12 empty), the chain row, sons in 15 and 16.
    const GridState grid = GridWith({{5, 11}, {5, 13}, {5, 14}, {5, 15}, {5, 16}, {4, 12}});
    ExpectSteps(grid, {
                          {{5, 14}, S::Up, GridCell{5, 13}},
                          {{5, 13}, S::Up, GridCell{5, 11}},  // past the empty row 12
                          {{5, 11}, S::Up, std::nullopt},     // nothing above
                          {{5, 14}, S::Down, GridCell{5, 15}},
                          {{5, 16}, S::Down, std::nullopt},
                      });
}

TEST(GridFocus, LeftAndRightKeepTheRowWherePossible) {
    const GridState grid =
        GridWith({{3, 14}, {4, 14}, {5, 14}, {6, 14}, {4, 15}, {4, 16}, {6, 13}, {8, 20}});
    ExpectSteps(grid,
                {
                    {{5, 14}, S::Left, GridCell{4, 14}},
                    {{5, 14}, S::Right, GridCell{6, 14}},
                    {{6, 13}, S::Left, GridCell{5, 14}},   // column 5 has no row 13: nearest row
                    {{4, 16}, S::Right, GridCell{5, 14}},  // the nearest row in column 5
                    {{6, 14}, S::Right, GridCell{8, 20}},  // column 7 is empty: on to 8
                    {{8, 20}, S::Right, std::nullopt},     // the last column with a node
                    {{3, 14}, S::Left, std::nullopt},
                });
}

TEST(GridFocus, ATieGoesTowardsTheChainRow) {
    // From row 12 of column 5, column 4 holds rows 11 and 13: 13 is nearer the chain row.
    const GridState grid = GridWith({{5, 12}, {4, 11}, {4, 13}, {6, 15}, {6, 17}, {5, 16}});
    ExpectSteps(grid, {
                          {{5, 12}, S::Left, GridCell{4, 13}},
                          {{5, 16}, S::Right, GridCell{6, 15}},
                      });
}

TEST(GridFocus, GridEdges) {
    const GridState grid = GridWith({{0, 0}, {10, 28}, {0, 28}, {10, 0}});
    ExpectSteps(grid, {
                          {{0, 0}, S::Up, std::nullopt},
                          {{0, 0}, S::Left, std::nullopt},
                          {{0, 0}, S::Right, GridCell{10, 0}},
                          {{0, 0}, S::Down, GridCell{0, 28}},
                          {{0, 28}, S::Up, GridCell{0, 0}},  // into the first row
                          {{10, 28}, S::Up, GridCell{10, 0}},
                          {{10, 28}, S::Down, std::nullopt},
                          {{10, 28}, S::Right, std::nullopt},
                          {{10, 28}, S::Left, GridCell{0, 28}},
                      });
}

TEST(GridFocus, PivotInTheFirstOrLastColumn) {
    // Pivot in column 0: its chain runs to the right only, the sons below column 1.
    const GridState left = GridWith({{0, 14}, {1, 14}, {2, 14}, {1, 15}, {0, 13}});
    ExpectSteps(left, {
                          {{0, 14}, S::Left, std::nullopt},
                          {{0, 14}, S::Up, GridCell{0, 13}},
                          {{0, 13}, S::Right, GridCell{1, 14}},
                          {{1, 15}, S::Left, GridCell{0, 14}},
                      });
    // Pivot in column 10: the chain runs to the left only.
    const GridState right = GridWith({{10, 14}, {9, 14}, {8, 14}, {10, 15}, {9, 13}});
    ExpectSteps(right, {
                           {{10, 14}, S::Right, std::nullopt},
                           {{10, 14}, S::Down, GridCell{10, 15}},
                           {{10, 15}, S::Left, GridCell{9, 14}},
                           {{9, 13}, S::Right, GridCell{10, 14}},
                       });
}

TEST(GridFocus, AnEmptiedFocusCellFallsBackToTheCentre) {
    const GridState grid = GridWith({{5, 14}, {6, 14}});
    EXPECT_EQ(KeepFocusCell(grid, {6, 14}), (GridCell{6, 14}));
    EXPECT_EQ(KeepFocusCell(grid, {7, 14}), (GridCell{5, 14}));
    EXPECT_EQ(KeepFocusCell(grid, {-1, 40}), (GridCell{5, 14}));
}

}  // namespace
}  // namespace zelvane::testing
