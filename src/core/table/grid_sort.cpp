// Numeric and alphabetical sorting of the results table's rows.
#include "core/table/grid_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/integer.h"
#include "core/base/large_memory.h"

namespace quorvane {

namespace {

// A vector of room for `count` items whose pages are huge where the system allows: the arrays of
// a large sort are fresh memory, and a page fault per 4 KiB of them took longer than the sort.
template <class T>
std::vector<T> LargeVector(std::size_t count) {
    std::vector<T> items;
    items.reserve(count);
    AdviseHugePages(items.data(), count * sizeof(T));
    return items;
}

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
            // The row after this one in the cycle, fetched while this one moves: rows are read
            // in no order, and each would otherwise wait for memory in turn.
            const Grid::Row& next = rows[order[from] + 1];
            __builtin_prefetch(&next);
            __builtin_prefetch(reinterpret_cast<const char*>(&next) + sizeof(Grid::Row) - 1);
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

// Orders `keys` by prefix, keys of equal prefixes in the order they had: a stable counting sort
// by each byte of the prefix, the lowest first, skipping the bytes in which all keys agree.
void SortByPrefix(std::vector<AsciiKey>& keys) {
    constexpr std::size_t kBytes = sizeof(std::uint64_t);
    std::array<std::array<std::uint32_t, 256>, kBytes> counts{};
    for (const AsciiKey& key : keys) {
        for (std::size_t byte = 0; byte < kBytes; ++byte)
            ++counts[byte][(key.prefix >> (8 * byte)) & 0xff];
    }
    std::vector<AsciiKey> spare = LargeVector<AsciiKey>(keys.size());
    spare.resize(keys.size());
    for (std::size_t byte = 0; byte < kBytes; ++byte) {
        std::array<std::uint32_t, 256>& count = counts[byte];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end())
            continue;  // one value for all
        std::uint32_t start = 0;
        for (std::uint32_t& c : count)
            start += std::exchange(c, start);
        for (const AsciiKey& key : keys)
            spare[count[(key.prefix >> (8 * byte)) & 0xff]++] = key;
        keys.swap(spare);
    }
}

// std::partition_point for a point that is usually near `first`: probes 1, 2, 4, ... places
// ahead before it bisects, so a point k places ahead costs about 2 log k calls of `before`.
template <class It, class Pred>
It GallopingPartitionPoint(It first, It last, Pred before) {
    for (std::ptrdiff_t step = 1;; step *= 2) {
        if (step >= last - first)
            return std::partition_point(first, last, before);
        if (!before(first[step - 1]))
            return std::partition_point(first, first + step - 1, before);
        first += step;
    }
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
    std::vector<NumberKey> keys = LargeVector<NumberKey>(data_rows);
    for (std::size_t row = 1; row <= data_rows; ++row) {
        keys.push_back({ToInteger(grid.Cell(column, row)), static_cast<std::uint32_t>(row - 1)});
    }
    std::sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    std::vector<std::uint32_t> order = LargeVector<std::uint32_t>(data_rows);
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
    std::vector<std::uint32_t> order = LargeVector<std::uint32_t>(data_rows);
    std::vector<AsciiKey> ascii =
        LargeVector<AsciiKey>(collation.HasAsciiWeights() ? data_rows : 0);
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
    SortByPrefix(ascii);
    // Words of the same prefix: by all their weights, then in the order they had.
    for (auto run = ascii.begin(); run != ascii.end();) {
        const auto run_end = std::find_if(
            run + 1, ascii.end(), [&](const AsciiKey& key) { return key.prefix != run->prefix; });
        if (run_end - run > 1) {
            std::sort(run, run_end, [&](const AsciiKey& a, const AsciiKey& b) {
                const int c = collation.CompareAscii(cell(a.row), cell(b.row));
                return c != 0 ? c < 0 : a.row < b.row;
            });
        }
        run = run_end;
    }
    std::string keys;
    const std::vector<IcuKey> by_icu = OrderByIcu(grid, column, others, collation, keys);
    auto next_ascii = ascii.begin();
    for (const IcuKey& other : by_icu) {
        const std::string& text = cell(other.row);
        const auto place = GallopingPartitionPoint(next_ascii, ascii.end(), [&](const AsciiKey& a) {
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
