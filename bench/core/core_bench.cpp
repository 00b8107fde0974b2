// Throughput of the core on a 20 MB English-like text and on large results tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>
#include "core/base/large_memory.h"

#include "core/count/chunked_count.h"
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

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& Text20Mb() {
    static const std::string text = bench::MakeEnglishLikeText(20u << 20);
    return text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A text in memory handed out as the file reader hands out a file: chunks of about 256 KiB
// that end after a separator, copied into the counting thread's buffer.
class TextChunks : public ChunkSource {
  public:
    explicit TextChunks(std::string_view text) : text_(text) {}

    bool Next(ChunkBuffer& buffer, Chunk& chunk) override {
        std::lock_guard lock(mutex_);
        if (next_ == text_.size())
            return false;
        std::size_t end = std::min(text_.size(), next_ + (256u << 10));
        while (end < text_.size() && !WordSeparators[static_cast<unsigned char>(text_[end - 1])])
            ++end;
        buffer.Resize(end - next_);
        std::memcpy(buffer.Data(), text_.data() + next_, end - next_);
        chunk = Chunk{0, next_, next_, buffer.View()};
        next_ = end;
        return true;
    }
    void Counted(const Chunk&, const ChunkCount&) override {}

  private:
    std::mutex mutex_;
    std::string_view text_;
    std::size_t next_ = 0;
};

// The engine's counting alone, on 1 or 2 threads.
void BM_count_chunks_20mb(benchmark::State& state) {
    const std::string& text = Text20Mb();
    for (auto _ : state) {
        TextChunks chunks(text);
        const WordTable table =
            CountChunks(chunks, Separators::kStandard, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(table.Size());
    }
    SetBytes(state, text.size());
}

// Ranking the 20 MB text's words and writing them as the command-line tool's text.
void BM_rank_and_format_20mb(benchmark::State& state) {
    TextChunks chunks(Text20Mb());
    const WordTable table = CountChunks(chunks, Separators::kStandard, 0);
    for (auto _ : state) {
        const Ranking ranking(table, WordFilter{}, UserCollation(),
                              static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(
            ranking.Format(";", static_cast<unsigned>(state.range(0))).View().size());
    }
}

// The window's List run over the whole text, all words, no filters.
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

// The window's List run as it runs: parts counted and committed one after the other, then the
// ranking made into new table rows.
void BM_list_in_parts_to_grid(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        ListRun run(ListMode::kAllWords, text);
        do {
            run.CountPart();
            run.CommitPart();
        } while (!run.Finished());
        RankedRun ranked(run, {}, UserCollation());
        Grid grid;
        ranked.MoveInto(grid);
        benchmark::DoNotOptimize(grid.RowCount());
        if (getenv("FRESH")) {
            state.PauseTiming();
            ReleaseKeptLargeBlocks();
            state.ResumeTiming();
        }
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

BENCHMARK(BM_count_chunks_20mb)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_rank_and_format_20mb)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_count_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_count_filtered_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_list_to_grid_20mb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_count_words_20mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_utf8_check_20mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_format_csv_500k_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_by_number_500k_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_alphabetically_500k_rows)->Unit(benchmark::kMillisecond);

}  // namespace

// Usage: quorvane-bench-core [benchmark flags] [REAL_TEXT]: the List run in parts also on the
// real text given.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string real = argc > 1 ? ReadFile(argv[1]) : std::string();
    benchmark::RegisterBenchmark("BM_list_in_parts_to_grid_20mb", BM_list_in_parts_to_grid,
                                 std::cref(Text20Mb()))
        ->Unit(benchmark::kMillisecond);
    if (!real.empty()) {
        benchmark::RegisterBenchmark("BM_list_in_parts_to_grid_real", BM_list_in_parts_to_grid,
                                     std::cref(real))
            ->Unit(benchmark::kMillisecond);
    }
    quorvane::bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
