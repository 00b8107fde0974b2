// Ranking counted words: rows sorted once, then written into the results table or as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/large_memory.h"
#include "core/count/list_run.h"
#include "core/count/word_table.h"
#include "core/table/collation.h"
#include "core/table/grid.h"
#include "core/table/table_columns.h"

namespace quorvane {

// The parts of a corpus, for the dispersion columns: the word table of each part and its size in
// counted items, in the same order. An item's count in a part is that of its entry there (equal
// but for ASCII case), 0 without one.
struct CorpusParts {
    std::vector<const WordTable*> tables;
    std::vector<std::uint64_t> sizes;
};

// The results table as text, in one buffer of the engine's large memory (where the memory of
// the counting is reused).
class FormattedRanking {
  public:
    std::string_view View() const;

  private:
    friend class Ranking;
    LargeBytes bytes_;
};

// The rows of the results table in rank order: descending count, equal counts in reverse
// alphabetical order under a collation, and words that it holds equal in descending byte order
// (so that a word still sorts before a longer one it begins). Each row holds the word as last
// spelled and its count; the row at index i has rank i + 1. The window's table and the
// command-line tool's text come from the same rows.
class Ranking {
  public:
    // The entries of `table` whose words pass `filter`. The work is spread over `threads`
    // threads (0: MachineThreads()) where there is enough of it.
    Ranking(const WordTable& table, const WordFilter& filter, const Collation& collation,
            unsigned threads = 0);

    // The same, freeing the table as soon as its rows are made: the sorting reuses its memory.
    Ranking(WordTable&& table, const WordFilter& filter, const Collation& collation,
            unsigned threads = 0);

    // One row for each entry number in `entries` (numbers of entries of `table`), each time it
    // is listed: a Seek List that names a word twice ranks it twice.
    Ranking(const WordTable& table, std::span<const std::uint32_t> entries,
            const Collation& collation, unsigned threads = 0);

    std::size_t Size() const { return rows_.size(); }
    std::string_view Word(std::size_t index) const;
    std::uint64_t Count(std::size_t index) const;

    // The table as text: the header line "Word", "Frequency", "Rank", then one line per row;
    // cells joined by `separator`, every line ended by CR LF. Formatted on `threads` threads.
    FormattedRanking Format(std::string_view separator, unsigned threads = 0) const;

    // The table as text with `columns` in the order given: a header line of their headers
    // (ColumnHeader), then one line per row; cells joined by `separator`, every line ended by CR
    // LF. Percent, per million and cumulative percent are of `total` items (at least the sum of
    // the counts when there are rows); the dispersion columns are over `corpus` (needed for them;
    // at least two parts of items, each item's count within its part's size: see
    // core/count/dispersion.h, whose exceptions pass on). kResultsColumns give what
    // Format(separator) gives.
    FormattedRanking Format(std::string_view separator, std::span<const Column> columns,
                            std::uint64_t total, unsigned threads = 0,
                            const CorpusParts* corpus = nullptr) const;

    // The sum of the rows' counts.
    std::uint64_t TotalCount() const;

    // A row: ~count, then the ASCII weight prefix (or kByIcu) of the word and that of its next
    // nine weighing characters, then the word, kept in a buffer of the ranking's own after its
    // 4-byte length.
    struct Row {
        std::uint64_t first;
        std::uint64_t second;
        std::uint64_t third;
        const char* spelled;
    };

  private:
    friend void WriteRankingToGrid(Grid& grid, const Ranking& ranking);

    Ranking(const WordTable& table, const WordFilter* filter,
            std::span<const std::uint32_t> entries, const Collation& collation, unsigned threads);

    // Puts the rows in rank order.
    void Order(const Collation& collation, unsigned threads);

    // Both are made at their size and then written whole: their memory is not cleared first.
    std::vector<Row, UninitializedLargeAllocator<Row>> rows_;
    std::vector<std::vector<char, UninitializedLargeAllocator<char>>> spellings_;  // rows point in
};

// Writes `ranking` into the results grid: the header row "Word", "Frequency", "Rank", then its
// rows with their ranks; the grid then has Size() + 1 rows. With no row, every cell is emptied,
// the header row is written and the row count stays.
void WriteRankingToGrid(Grid& grid, const Ranking& ranking);

// What a List run ranked, ready to go into the results table: made apart from the table (for
// example on a worker thread while the table is in use), then moved into it in a moment.
class RankedRun {
  public:
    // Makes the table's new content from what `run` counted, as WriteRunToGrid writes it.
    RankedRun(const ListRun& run, std::span<const std::string> seek_list,
              const Collation& collation);
    RankedRun() = default;

    // Gives `grid` the content WriteRunToGrid would have given it; the grid's rows before
    // (when they were replaced) are left here.
    void MoveInto(Grid& grid);

  private:
    std::optional<Grid> rows_;  // empty when the run ranked no row
};

// Writes what `run` counted, finished or stopped early: in the "All words" mode every counted
// word; in the "Only Seek List" mode the SeekListEntries of `seek_list`.
void WriteRunToGrid(Grid& grid, const ListRun& run, std::span<const std::string> seek_list,
                    const Collation& collation);

}  // namespace quorvane
