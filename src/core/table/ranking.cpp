// Ranking counted words into the results table.
#include "core/table/ranking.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/base/integer.h"

namespace quorvane {

namespace {

void WriteHeader(Grid& grid) {
    grid.SetCell(0, 0, "Word");
    grid.SetCell(1, 0, "Frequency");
    grid.SetCell(2, 0, "Rank");
}

}  // namespace

void WriteCountsToGrid(Grid& grid, std::span<const WordCount> entries, const Collation& collation) {
    if (entries.empty()) {
        grid.ClearAll();
        WriteHeader(grid);
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const WordCount& entry : entries)
        keys.push_back(collation.SortKey(entry.word));

    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Descending count, then descending alphabetical order; words the collation holds equal
    // are told apart by their bytes, so that a word still sorts before a longer one it begins.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (entries[a].count != entries[b].count)
            return entries[a].count > entries[b].count;
        if (int c = keys[a].compare(keys[b]))
            return c > 0;
        return entries[a].word > entries[b].word;
    });

    std::vector<Grid::Row>& rows = grid.Rows();
    rows.assign(entries.size() + 1, Grid::Row{});
    WriteHeader(grid);
    for (std::size_t rank = 1; rank <= order.size(); ++rank) {
        const WordCount& entry = entries[order[rank - 1]];
        rows[rank] = Grid::Row{entry.word, DecimalText(entry.count), DecimalText(rank)};
    }
}

void WriteRunToGrid(Grid& grid, const ListRun& run, std::span<const std::string> seek_list,
                    const Collation& collation) {
    if (run.Mode() == ListMode::kAllWords) {
        WriteCountsToGrid(grid, run.Counts().Entries(), collation);
        return;
    }
    WriteCountsToGrid(grid, SeekListHits(run.Counts(), seek_list), collation);
}

}  // namespace quorvane
