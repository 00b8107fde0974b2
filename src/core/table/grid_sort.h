// The two row sorts of the results table.
#pragma once

#include "core/table/collation.h"
#include "core/table/grid.h"

namespace quorvane {

// Sorts the data rows (1 and below) ascending by the integer in `column`, keeping the order of
// rows with equal keys; every row keeps its cells in their columns. Each key must be an optionally
// signed decimal 64-bit integer: otherwise throws InvalidInteger for the first such key in row
// order and leaves the grid untouched. With one data row or none, no key is read.
void SortGridByNumber(Grid& grid, int column);

// Sorts the data rows ascending by the text in `column` under `collation` (case ignored, "" first),
// moving whole rows and keeping the order of rows whose texts compare equal.
void SortRowsAlphabetically(Grid& grid, int column, const Collation& collation);

}  // namespace quorvane
