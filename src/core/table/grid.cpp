// Clearing the results table.
#include "core/table/grid.h"

namespace quorvane {

void Grid::ClearColumn(int column) {
    for (Row& row : rows_)
        row.at(static_cast<std::size_t>(column)).clear();
}

void Grid::ClearAll() {
    for (Row& row : rows_)
        row.fill({});
}

}  // namespace quorvane
