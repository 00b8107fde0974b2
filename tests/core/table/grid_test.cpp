// Tests of the results table model: its start, its row count and the two clear commands.
#include "core/table/grid.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

Grid Filled(std::size_t rows) {
    Grid grid(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        grid.Rows()[row] = {"w" + std::to_string(row), "f" + std::to_string(row),
                            "r" + std::to_string(row)};
    }
    return grid;
}

TEST(GridTest, StartsWith500EmptyRows) {
    Grid grid;
    EXPECT_EQ(grid.RowCount(), 500u);
    for (std::size_t row = 0; row < grid.RowCount(); ++row) {
        ASSERT_EQ(grid.RowAt(row), Grid::Row{}) << row;
    }
}

TEST(GridTest, ClearColumnEmptiesThatColumnInEveryRowHeaderIncluded) {
    for (int column = 0; column < Grid::kColumnCount; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        Grid grid = Filled(4);
        grid.ClearColumn(column);
        EXPECT_EQ(grid.RowCount(), 4u);
        for (std::size_t row = 0; row < 4; ++row) {
            for (int other = 0; other < Grid::kColumnCount; ++other) {
                EXPECT_EQ(grid.Cell(other, row).empty(), other == column) << other << ", " << row;
            }
        }
    }
}

TEST(GridTest, ClearAllKeepsTheRows) {
    Grid grid = Filled(7);
    grid.ClearAll();
    EXPECT_EQ(grid.RowCount(), 7u);
    for (std::size_t row = 0; row < 7; ++row)
        EXPECT_EQ(grid.RowAt(row), Grid::Row{});
}

TEST(GridTest, SetRowCountAddsEmptyRowsAndCutsRowsOff) {
    Grid grid = Filled(3);
    grid.SetRowCount(2);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.RowAt(1), (Grid::Row{"w1", "f1", "r1"}));
    EXPECT_EQ(grid.RowAt(2), Grid::Row{});
    EXPECT_EQ(grid.RowAt(3), Grid::Row{});
}

}  // namespace
}  // namespace quorvane
