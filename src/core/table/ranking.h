// Ranking counted words into the results table.
#pragma once

#include <span>
#include <string>

#include "core/count/list_run.h"
#include "core/count/word_counts.h"
#include "core/table/collation.h"
#include "core/table/grid.h"

namespace quorvane {

// Writes `entries` into the results grid ranked: the header row "Word", "Frequency", "Rank", then
// one row per entry by descending count, equal counts in reverse alphabetical order under
// `collation`, ranks 1 to N. The grid then has N + 1 rows. With no entry, every cell is emptied,
// the header row is written and the row count stays.
void WriteCountsToGrid(Grid& grid, std::span<const WordCount> entries, const Collation& collation);

// Writes what `run` counted, finished or stopped early: in the "All words" mode every counted
// word; in the "Only Seek List" mode the SeekListHits of `seek_list`.
void WriteRunToGrid(Grid& grid, const ListRun& run, std::span<const std::string> seek_list,
                    const Collation& collation);

}  // namespace quorvane
