// Tests of the word chart's data: the top words and counts read from the table, the fitted
// slope, and the ranks drawn of a long curve.
#include "core/table/word_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/table/grid_sort.h"

namespace quorvane {
namespace {

const Grid::Row kHeader = {"Word", "Frequency", "Rank"};

Grid GridOf(const std::vector<Grid::Row>& rows) {
    Grid grid(rows.size() + 1);
    grid.Rows()[0] = kHeader;
    std::copy(rows.begin(), rows.end(), grid.Rows().begin() + 1);
    return grid;
}

// A table as a List run leaves it: ties in reverse alphabetical order, ranks 1 to N.
Grid Ranked() {
    return GridOf({{"the", "5", "1"},
                   {"river", "3", "2"},
                   {"town", "2", "3"},
                   {"boat", "2", "4"},
                   {"quay", "1", "5"},
                   {"bridge", "1", "6"}});
}

const std::vector<ChartWord> kRankedTop = {{"the", 5},  {"river", 3}, {"town", 2},
                                           {"boat", 2}, {"quay", 1},  {"bridge", 1}};
const std::vector<std::uint64_t> kRankedCounts = {5, 3, 2, 2, 1, 1};

TEST(ReadWordChartTest, ReadsTopWordsAndCountsWhateverTheTablesOrder) {
    struct Case {
        const char* name;
        Grid grid;
        std::size_t top;
        std::vector<ChartWord> top_words;
        std::vector<std::uint64_t> counts;
    };
    const Collation root("");
    Grid alphabetical = Ranked();
    SortRowsAlphabetically(alphabetical, 0, root);
    Grid by_frequency = Ranked();
    SortGridByNumber(by_frequency, 1);
    Grid rank_cleared = Ranked();
    rank_cleared.ClearColumn(2);
    Grid alphabetical_rank_cleared = alphabetical;
    alphabetical_rank_cleared.ClearColumn(2);
    Grid frequency_cleared = Ranked();
    frequency_cleared.ClearColumn(1);
    Grid all_cleared = Ranked();
    all_cleared.ClearAll();

    const std::vector<Case> cases = {
        {"as ranked", Ranked(), 30, kRankedTop, kRankedCounts},
        {"fewer than the table holds",
         Ranked(),
         3,
         {{"the", 5}, {"river", 3}, {"town", 2}},
         kRankedCounts},
        {"a tie cut in two",
         Ranked(),
         5,
         {{"the", 5}, {"river", 3}, {"town", 2}, {"boat", 2}, {"quay", 1}},
         kRankedCounts},
        {"sorted a - z", alphabetical, 30, kRankedTop, kRankedCounts},
        {"sorted by frequency, lowest first", by_frequency, 30, kRankedTop, kRankedCounts},
        {"ranks cleared: ties in row order", rank_cleared, 30, kRankedTop, kRankedCounts},
        {"sorted a - z, ranks cleared",
         alphabetical_rank_cleared,
         30,
         {{"the", 5}, {"river", 3}, {"boat", 2}, {"town", 2}, {"bridge", 1}, {"quay", 1}},
         kRankedCounts},
        {"frequencies cleared", frequency_cleared, 30, {}, {}},
        {"all cleared", all_cleared, 30, {}, {}},
        {"the table at start", Grid(), 30, {}, {}},
        {"no rows at all", Grid(0), 30, {}, {}},
        {"counts that are not positive numbers",
         GridOf(
             {{"a", "0", "1"}, {"b", "-2", "2"}, {"c", "x", "3"}, {"d", "", "4"}, {"e", "2", "5"}}),
         30,
         {{"e", 2}},
         {2}},
        // The Seek List mode lists an item once for each time it is in the list.
        {"a word in two rows",
         GridOf({{"river", "3", "1"}, {"river", "3", "2"}, {"town", "2", "3"}}),
         2,
         {{"river", 3}, {"town", 2}},
         {3, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WordChartData data = ReadWordChart(c.grid, c.top);
        EXPECT_EQ(data.top_words, c.top_words);
        EXPECT_EQ(data.counts_by_rank, c.counts);
    }
}

// The top words of a large table with many ties and repeated words are the first distinct words
// of the whole table sorted by count, rank and row.
TEST(ReadWordChartTest, TopWordsOfALargeTableMatchAFullSort) {
    std::mt19937 random(16);
    const std::size_t rows = 20'000;
    std::vector<Grid::Row> cells;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint64_t count = 1 + random() % 40;
        const std::string word = "w" + std::to_string(random() % (rows / 2));
        const std::string rank = random() % 10 == 0 ? "" : std::to_string(random() % rows + 1);
        cells.push_back({word, std::to_string(count), rank});
    }
    const Grid grid = GridOf(cells);

    struct Expected {
        std::uint64_t count;
        std::uint64_t rank;
        std::size_t row;
    };
    std::vector<Expected> order;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string& rank = cells[i][2];
        order.push_back(
            {std::stoull(cells[i][1]), rank.empty() ? UINT64_MAX : std::stoull(rank), i});
    }
    std::sort(order.begin(), order.end(), [](const Expected& a, const Expected& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.rank != b.rank ? a.rank < b.rank : a.row < b.row;
    });
    for (std::size_t top : {1u, 10u, 100u, 5000u}) {
        SCOPED_TRACE(top);
        std::vector<ChartWord> expected;
        std::set<std::string> taken;
        for (const Expected& e : order) {
            const std::string& word = cells[e.row][0];
            if (expected.size() < top && taken.insert(word).second)
                expected.push_back({word, e.count});
        }
        EXPECT_EQ(ReadWordChart(grid, top).top_words, expected);
    }
}

// Counts K / r^s for ranks 1 to n, exact where K is a multiple of every r^s.
std::vector<std::uint64_t> PowerLaw(std::uint64_t k, int exponent, std::uint64_t n) {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t r = 1; r <= n; ++r) {
        std::uint64_t power = 1;
        for (int i = 0; i < exponent; ++i)
            power *= r;
        EXPECT_EQ(k % power, 0u) << "not exact at rank " << r;
        counts.push_back(k / power);
    }
    return counts;
}

TEST(FitZipfTest, FindsTheSlopeOfExactPowerLaws) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> counts;
        double slope;
        double intercept;
    };
    const std::vector<Case> cases = {
        {"1 / r", PowerLaw(2520, 1, 10), -1, std::log10(2520.0)},
        {"1 / r^2", PowerLaw(3600, 2, 6), -2, std::log10(3600.0)},
        {"two ranks", {8, 4}, -1, std::log10(8.0)},
        {"equal counts", std::vector<std::uint64_t>(50, 7), 0, std::log10(7.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ZipfFit> fit = FitZipf(c.counts);
        ASSERT_TRUE(fit.has_value());
        EXPECT_NEAR(fit->slope, c.slope, 1e-9);
        EXPECT_NEAR(fit->intercept, c.intercept, 1e-9);
    }
}

TEST(FitZipfTest, WeighsEveryRankAndNeedsTwo) {
    EXPECT_FALSE(FitZipf({}).has_value());
    EXPECT_FALSE(FitZipf(std::vector<std::uint64_t>{12}).has_value());

    // Half a million ranks: the long tail of single words pulls the slope away from the head's.
    std::vector<std::uint64_t> counts = PowerLaw(2520, 1, 10);
    counts.resize(500'000, 1);
    const std::optional<ZipfFit> fit = FitZipf(counts);
    ASSERT_TRUE(fit.has_value());
    // The least-squares slope computed here the plain way, over every rank.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double x = std::log10(static_cast<double>(i + 1));
        const double y = std::log10(static_cast<double>(counts[i]));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const auto n = static_cast<double>(counts.size());
    EXPECT_NEAR(fit->slope, (n * sxy - sx * sy) / (n * sxx - sx * sx), 1e-6);
    EXPECT_GT(fit->slope, -0.01);
}

TEST(RanksToDrawTest, KeepsTheCurvesShapeWithFewPoints) {
    struct Case {
        std::size_t ranks;
        std::size_t at_most;  // points drawn
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{999, 999}, Case{1000, 1000}, Case{1001, 1001},
                         Case{20'000, 2100}, Case{500'000, 3200}, Case{5'000'000, 4000}}) {
        SCOPED_TRACE(c.ranks);
        const std::vector<std::size_t> drawn = RanksToDraw(c.ranks);
        EXPECT_LE(drawn.size(), c.at_most);
        if (c.ranks == 0) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front(), 1u);
        EXPECT_EQ(drawn.back(), c.ranks);
        EXPECT_TRUE(std::adjacent_find(drawn.begin(), drawn.end(), std::greater_equal<>()) ==
                    drawn.end())
            << "not ascending";
        // Every rank at the head; past it, no two neighbours further apart than 1/400 decade.
        for (std::size_t i = 0; i < std::min<std::size_t>(c.ranks, 1000); ++i)
            ASSERT_EQ(drawn[i], i + 1);
        for (std::size_t i = 1000; i < drawn.size(); ++i) {
            const double gap = std::log10(static_cast<double>(drawn[i])) -
                               std::log10(static_cast<double>(drawn[i - 1]));
            ASSERT_LE(gap, 1.0 / 400 + 1e-9)
                << "between ranks " << drawn[i - 1] << " and " << drawn[i];
        }
    }
}

TEST(RanksToDrawTest, SpansNarrowerThanARankDrawEveryRank) {
    const std::vector<std::size_t> drawn = RanksToDraw(300, 0, 1000);
    std::vector<std::size_t> every(300);
    std::iota(every.begin(), every.end(), 1);
    EXPECT_EQ(drawn, every);
}

}  // namespace
}  // namespace quorvane
