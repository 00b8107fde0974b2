// Numeric and alphabetical sorting of the results table's rows.
#include "core/table/grid_sort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "core/base/integer.h"

namespace quorvane {

namespace {

// Puts the data rows into the order of `order` (indices into the data rows, 0 = row 1).
void ApplyOrder(Grid& grid, const std::vector<std::size_t>& order) {
    std::vector<Grid::Row>& rows = grid.Rows();
    std::vector<Grid::Row> sorted;
    sorted.reserve(order.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(rows[index + 1]));
    std::move(sorted.begin(), sorted.end(), rows.begin() + 1);
}

std::vector<std::size_t> Identity(std::size_t size) {
    std::vector<std::size_t> order(size);
    for (std::size_t i = 0; i < size; ++i)
        order[i] = i;
    return order;
}

}  // namespace

void SortGridByNumber(Grid& grid, int column) {
    const std::size_t data_rows = grid.RowCount() > 0 ? grid.RowCount() - 1 : 0;
    if (data_rows <= 1)
        return;
    std::vector<std::int64_t> keys;
    keys.reserve(data_rows);
    for (std::size_t row = 1; row <= data_rows; ++row) {
        keys.push_back(ToInteger(grid.Cell(column, row)));
    }
    std::vector<std::size_t> order = Identity(data_rows);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    ApplyOrder(grid, order);
}

void SortRowsAlphabetically(Grid& grid, int column, const Collation& collation) {
    const std::size_t data_rows = grid.RowCount() > 0 ? grid.RowCount() - 1 : 0;
    if (data_rows <= 1)
        return;
    std::vector<std::string> keys;
    keys.reserve(data_rows);
    for (std::size_t row = 1; row <= data_rows; ++row) {
        keys.push_back(collation.SortKey(grid.Cell(column, row)));
    }
    std::vector<std::size_t> order = Identity(data_rows);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    ApplyOrder(grid, order);
}

}  // namespace quorvane
