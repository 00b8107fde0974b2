// The word chart's data read from the results table: the most frequent words, every count by
// rank, the least-squares slope of log frequency on log rank, and the ranks worth drawing.
#include "core/table/word_chart.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "core/base/integer.h"

namespace quorvane {

namespace {

// A data row that has a count, with what orders equal counts.
struct CountedRow {
    std::uint64_t count;
    std::uint64_t rank;  // the largest value where the Rank cell holds no positive number
    std::size_t row;
};

// Highest count first, then lowest rank, then first row: a total order, so that the unstable
// partial sort gives one result.
bool Before(const CountedRow& a, const CountedRow& b) {
    if (a.count != b.count)
        return a.count > b.count;
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return a.row < b.row;
}

std::optional<std::uint64_t> PositiveNumber(const std::string& cell) {
    const std::optional<std::int64_t> value = ParseInteger(cell);
    if (!value || *value <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

std::vector<CountedRow> CountedRows(const Grid& grid) {
    constexpr std::uint64_t kNoRank = std::numeric_limits<std::uint64_t>::max();
    std::vector<CountedRow> rows;
    rows.reserve(grid.RowCount());
    for (std::size_t row = 1; row < grid.RowCount(); ++row) {
        const Grid::Row& cells = grid.RowAt(row);
        const std::optional<std::uint64_t> count = PositiveNumber(cells[1]);
        if (!count)
            continue;
        rows.push_back({*count, PositiveNumber(cells[2]).value_or(kNoRank), row});
    }
    return rows;
}

// The first `wanted` distinct words in the order of Before. Sorts only as much of `rows` as it
// needs: the top words of half a million rows cost one pass, not a sort.
std::vector<ChartWord> TopWords(const Grid& grid, std::vector<CountedRow>& rows,
                                std::size_t wanted) {
    std::vector<ChartWord> top;
    absl::flat_hash_set<std::string_view> taken;
    std::size_t sorted = 0;
    while (top.size() < wanted && sorted < rows.size()) {
        // Each round sorts as many more rows as words are missing; a word seen again costs one.
        const std::size_t end = std::min(rows.size(), sorted + (wanted - top.size()));
        std::partial_sort(rows.begin() + static_cast<std::ptrdiff_t>(sorted),
                          rows.begin() + static_cast<std::ptrdiff_t>(end), rows.end(), Before);
        for (; sorted < end; ++sorted) {
            const std::string& word = grid.Cell(0, rows[sorted].row);
            if (taken.insert(word).second)
                top.push_back({word, rows[sorted].count});
        }
    }
    return top;
}

}  // namespace

WordChartData ReadWordChart(const Grid& grid, std::size_t top_words) {
    std::vector<CountedRow> rows = CountedRows(grid);
    WordChartData data;
    data.counts_by_rank.reserve(rows.size());
    for (const CountedRow& row : rows)
        data.counts_by_rank.push_back(row.count);
    // A table as a List run leaves it is in this order already.
    if (!std::is_sorted(data.counts_by_rank.begin(), data.counts_by_rank.end(), std::greater<>()))
        std::sort(data.counts_by_rank.begin(), data.counts_by_rank.end(), std::greater<>());
    data.top_words = TopWords(grid, rows, top_words);
    return data;
}

std::optional<ZipfFit> FitZipf(std::span<const std::uint64_t> counts_by_rank) {
    const std::size_t n = counts_by_rank.size();
    if (n < 2)
        return std::nullopt;
    auto log_rank = [](std::size_t index) { return std::log10(static_cast<double>(index + 1)); };
    auto log_count = [&](std::size_t index) {
        return std::log10(static_cast<double>(counts_by_rank[index]));
    };
    // Two passes, around the means: sums of squares of half a million logs stay exact enough.
    double sum_x = 0;
    double sum_y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum_x += log_rank(i);
        sum_y += log_count(i);
    }
    const double mean_x = sum_x / static_cast<double>(n);
    const double mean_y = sum_y / static_cast<double>(n);
    double sxx = 0;
    double sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = log_rank(i) - mean_x;
        sxx += dx * dx;
        sxy += dx * (log_count(i) - mean_y);
    }
    const double slope = sxy / sxx;
    return ZipfFit{slope, mean_y - slope * mean_x};
}

std::vector<std::size_t> RanksToDraw(std::size_t rank_count, std::size_t every_rank_up_to,
                                     int spans_per_decade) {
    std::vector<std::size_t> ranks;
    const std::size_t dense = std::min(rank_count, every_rank_up_to);
    for (std::size_t rank = 1; rank <= dense; ++rank)
        ranks.push_back(rank);
    const double step = std::pow(10.0, 1.0 / spans_per_decade);
    double bound = static_cast<double>(std::max<std::size_t>(dense, 1));
    std::size_t first = dense + 1;
    while (first <= rank_count) {
        bound *= step;
        // A span holds one rank at least, where the spans are narrower than one rank.
        const auto reach = static_cast<std::size_t>(std::min(bound, 1e18));
        const std::size_t last = std::clamp(reach, first, rank_count);
        ranks.push_back(first);
        if (last != first)
            ranks.push_back(last);
        first = last + 1;
    }
    return ranks;
}

}  // namespace quorvane
