// The word chart's data read from the results table: the most frequent words, every count by
// rank, the least-squares slope of log frequency on log rank, and the ranks worth drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/table/grid.h"

namespace quorvane {

struct ChartWord {
    std::string word;
    std::uint64_t count = 0;

    friend bool operator==(const ChartWord&, const ChartWord&) = default;
};

struct WordChartData {
    // At most the number asked for, highest count first.
    std::vector<ChartWord> top_words;
    // The count of every row that has one, highest first: rank r (from 1) is element r - 1.
    std::vector<std::uint64_t> counts_by_rank;
};

// Reads the chart's data from the data rows of `grid`. A row takes part when its Frequency cell
// holds a positive whole number; rows without one (the empty table at start, cells emptied by
// "Clear col" or "Clear all") are left out, so a table without counts gives no data at all.
// The top words are the `top_words` distinct words of highest count. Equal counts stand in the
// order of their ranks (the Rank column, rows without a rank after those with one), then in row
// order: sorting the table's rows, which moves each rank with its word, changes nothing. A word
// that stands in several rows (a Seek List item listed twice) is taken once.
WordChartData ReadWordChart(const Grid& grid, std::size_t top_words);

// log10(count) = intercept + slope * log10(rank).
struct ZipfFit {
    double slope = 0;
    double intercept = 0;
};

// The least-squares line of log frequency on log rank over every rank of `counts_by_rank`
// (positive counts, highest first); nothing for fewer than two ranks.
std::optional<ZipfFit> FitZipf(std::span<const std::uint64_t> counts_by_rank);

// The ranks (from 1, ascending, the first and the last included) that draw a rank-frequency curve
// of `rank_count` ranks on logarithmic axes as if every rank were drawn. Every rank up to
// `every_rank_up_to`; past it, the ranks are cut into spans of 1 / `spans_per_decade` of a decade
// and each span gives its first and last rank. Counts never rise with rank, so those two are the
// span's highest and lowest count and the line between them covers every point of the span: half
// a million ranks draw as about three thousand points, which Qt Charts draws at once.
std::vector<std::size_t> RanksToDraw(std::size_t rank_count, std::size_t every_rank_up_to = 1000,
                                     int spans_per_decade = 400);

}  // namespace quorvane
