// Throughput of the core on a 20 MB English-like text and on large results tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/count/list_run.h"
#include "core/table/collation.h"
#include "core/table/grid_export.h"
#include "core/table/grid_sort.h"
#include "core/table/ranking.h"
#include "core/text/utf8.h"
#include "core/text/word_scanner.h"
#include "support/reporter.h"
#include "support/text_generator.h"

namespace {

using namespace quorvane;

// The collation of the user's locale, read once as the programs do.
const Collation& UserCollation() {
    static const Collation collation(Collation::EnvironmentLocaleName());
    return collation;
}

const std::string& Text20Mb() {
    static const std::string text = bench::MakeEnglishLikeText(20u << 20);
    return text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Counting alone: the run over the whole text, all words, no filters.
void BM_count_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state) {
        ListRun run(ListMode::kAllWords, text);
        run.Advance(UINT64_MAX);
        benchmark::DoNotOptimize(run.Table().Size());
    }
    SetBytes(state, text.size());
}

void BM_count_filtered_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state) {
        ListRun run(ListMode::kAllWords, text, true);
        run.SetFilters(
            {.length_on = true, .min_text = "3", .max_text = "12", .require_vowel = true});
        run.Advance(UINT64_MAX);
        benchmark::DoNotOptimize(run.Table().Size());
    }
    SetBytes(state, text.size());
}

// The whole List command: counting, ranking and writing the grid.
void BM_list_to_grid_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state) {
        ListRun run(ListMode::kAllWords, text);
        run.Advance(UINT64_MAX);
        Grid grid;
        WriteRunToGrid(grid, run, {}, UserCollation());
        benchmark::DoNotOptimize(grid.RowCount());
    }
    SetBytes(state, text.size());
}

void BM_count_words_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountWords(text));
    SetBytes(state, text.size());
}

void BM_utf8_check_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state)
        benchmark::DoNotOptimize(IsWellFormedUtf8(text));
    SetBytes(state, text.size());
}

// A ranked table of 500,000 distinct words.
Grid LargeGrid() {
    WordTable table;
    for (std::uint64_t i = 0; i < 500000; ++i)
        table.Add("word" + std::to_string(i * 7919 % 500000), i % 97 + 1, i);
    Grid grid;
    WriteRankingToGrid(grid, Ranking(table, WordFilter{}, UserCollation()));
    return grid;
}

void BM_format_csv_500k_rows(benchmark::State& state) {
    const Grid grid = LargeGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatGridAsCsv(grid).size());
}

void BM_sort_by_number_500k_rows(benchmark::State& state) {
    const Grid ranked = LargeGrid();
    for (auto _ : state) {
        state.PauseTiming();
        Grid grid = ranked;
        state.ResumeTiming();
        SortGridByNumber(grid, 1);
    }
}

void BM_sort_alphabetically_500k_rows(benchmark::State& state) {
    const Grid ranked = LargeGrid();
    for (auto _ : state) {
        state.PauseTiming();
        Grid grid = ranked;
        state.ResumeTiming();
        SortRowsAlphabetically(grid, 0, UserCollation());
    }
}

BENCHMARK(BM_count_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_count_filtered_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_list_to_grid_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_count_words_20mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_utf8_check_20mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_format_csv_500k_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_by_number_500k_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_alphabetically_500k_rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::RunBenchmarks(argc, argv);
}
