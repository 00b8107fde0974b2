// Numeric and alphabetical sorting of the results table's rows.
#include "core/table/grid_sort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/integer.h"

namespace quorvane {

namespace {

// Puts the data rows into the order of `order` (indices into the data rows, 0 = row 1) in place,
// one cycle of the permutation at a time: no second table of rows is made (its fresh memory
// costs more than the moves).
void ApplyOrder(Grid& grid, std::vector<std::uint32_t>& order) {
    std::vector<Grid::Row>& rows = grid.Rows();
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        Grid::Row held = std::move(rows[start + 1]);
        std::uint32_t to = start;
        while (order[to] != start) {
            const std::uint32_t from = order[to];
            rows[to + 1] = std::move(rows[from + 1]);
            order[to] = to;
            to = from;
        }
        rows[to + 1] = std::move(held);
        order[to] = to;
    }
}

std::size_t DataRows(const Grid& grid) {
    return grid.RowCount() > 0 ? grid.RowCount() - 1 : 0;
}

// A data row and what it sorts by; the row number breaks ties, which makes a sort stable.
struct NumberKey {
    std::int64_t key;
    std::uint32_t row;
};

struct AsciiKey {
    std::uint64_t prefix;  // Collation::AsciiPrefix
    std::uint32_t row;
};

struct IcuKey {
    std::string_view key;  // Collation::SortKey
    std::uint32_t row;
};

// The data rows that sort by ICU, ordered by their sort keys.
std::vector<IcuKey> OrderByIcu(const Grid& grid, int column, const std::vector<std::uint32_t>& rows,
                               const Collation& collation, std::string& keys) {
    std::vector<std::size_t> ends;
    ends.reserve(rows.size());
    for (const std::uint32_t row : rows) {
        collation.AppendSortKey(grid.Cell(column, row + 1), keys);
        ends.push_back(keys.size());
    }
    std::vector<IcuKey> ordered;
    ordered.reserve(rows.size());
    std::size_t begin = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ordered.push_back({std::string_view(keys).substr(begin, ends[i] - begin), rows[i]});
        begin = ends[i];
    }
    std::sort(ordered.begin(), ordered.end(), [](const IcuKey& a, const IcuKey& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    return ordered;
}

bool IsAscii(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
}

}  // namespace

void SortGridByNumber(Grid& grid, int column) {
    const std::size_t data_rows = DataRows(grid);
    if (data_rows <= 1)
        return;
    // Every key is read, in row order, before anything moves: the first invalid one fails.
    std::vector<NumberKey> keys;
    keys.reserve(data_rows);
    for (std::size_t row = 1; row <= data_rows; ++row) {
        keys.push_back({ToInteger(grid.Cell(column, row)), static_cast<std::uint32_t>(row - 1)});
    }
    std::sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    std::vector<std::uint32_t> order;
    order.reserve(data_rows);
    for (const NumberKey& key : keys)
        order.push_back(key.row);
    ApplyOrder(grid, order);
}

// The empty texts first; then the ASCII words, ordered through the collation's ASCII weights
// without ICU, and the other texts, ordered by ICU sort keys, merged: each of the others finds
// its place among the ASCII words by a binary search with ICU comparisons (few, where most words
// are ASCII). Rows that compare equal stay in the order they had.
void SortRowsAlphabetically(Grid& grid, int column, const Collation& collation) {
    const std::size_t data_rows = DataRows(grid);
    if (data_rows <= 1)
        return;
    std::vector<std::uint32_t> order;
    order.reserve(data_rows);
    std::vector<AsciiKey> ascii;
    std::vector<std::uint32_t> others;
    for (std::uint32_t row = 0; row < data_rows; ++row) {
        const std::string& text = grid.Cell(column, row + 1);
        if (text.empty()) {
            order.push_back(row);
        } else if (collation.HasAsciiWeights() && IsAscii(text)) {
            ascii.push_back({collation.AsciiPrefix(text), row});
        } else {
            others.push_back(row);
        }
    }
    auto cell = [&](std::uint32_t row) -> const std::string& { return grid.Cell(column, row + 1); };
    std::sort(ascii.begin(), ascii.end(), [&](const AsciiKey& a, const AsciiKey& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (const int c = collation.CompareAscii(cell(a.row), cell(b.row)))
            return c < 0;
        return a.row < b.row;
    });
    std::string keys;
    const std::vector<IcuKey> by_icu = OrderByIcu(grid, column, others, collation, keys);
    auto next_ascii = ascii.begin();
    for (const IcuKey& other : by_icu) {
        const std::string& text = cell(other.row);
        const auto place = std::partition_point(next_ascii, ascii.end(), [&](const AsciiKey& a) {
            const int c = collation.Compare(cell(a.row), text);
            return c != 0 ? c < 0 : a.row < other.row;
        });
        for (; next_ascii != place; ++next_ascii)
            order.push_back(next_ascii->row);
        order.push_back(other.row);
    }
    for (; next_ascii != ascii.end(); ++next_ascii)
        order.push_back(next_ascii->row);
    ApplyOrder(grid, order);
}

}  // namespace quorvane
