// The List command's counting, filtering, Seek List matching and ranking.
#include "core/count/list_run.h"

#include <algorithm>
#include <vector>

#include "core/base/error.h"
#include "core/base/integer.h"

namespace quorvane {

namespace {

constexpr std::uint64_t kWordsPerStep = 4096;

void WriteHeader(Grid& grid) {
    grid.SetCell(0, 0, "Word");
    grid.SetCell(1, 0, "Frequency");
    grid.SetCell(2, 0, "Rank");
}

}  // namespace

ListRun::ListRun(ListMode mode, std::string_view text, bool ignore_numbers)
    : mode_(mode),
      text_(text),
      cursor_(text, mode == ListMode::kAllWords && ignore_numbers ? WordSeparatorsWithDigits
                                                                   : WordSeparators) {
    SetFilters(WordFilters{});
}

void ListRun::SetFilters(WordFilters filters) {
    if (mode_ != ListMode::kAllWords) return;
    min_length_ = ParseInteger(filters.min_text);
    max_length_ = ParseInteger(filters.max_text);
    filters_ = std::move(filters);
}

void ListRun::TextChanged(std::string_view text) {
    text_ = text;
    if (finished_) return;
    cursor_.SeekTo(text, examined_ + 1);
}

bool ListRun::PassesFilters(std::string_view word) const {
    if (mode_ != ListMode::kAllWords) return true;
    if (filters_.length_on) {
        if (!min_length_) throw InvalidInteger(filters_.min_text);
        if (!max_length_) throw InvalidInteger(filters_.max_text);
        const auto length = static_cast<std::int64_t>(word.size());
        if (length < *min_length_ || length > *max_length_) return false;
    }
    return !filters_.require_vowel || CountVowels(word) > 0;
}

bool ListRun::Advance(std::uint64_t max_words) {
    for (std::uint64_t step = 0; step < max_words && !finished_; ++step) {
        std::string_view word = cursor_.Next();
        ++examined_;
        if (word.empty()) {
            finished_ = true;
            break;
        }
        if (!counts_.CountAgain(word) && PassesFilters(word)) counts_.Add(word);
    }
    return finished_;
}

bool ListRun::AdvanceUntil(std::chrono::steady_clock::time_point deadline) {
    while (!Advance(kWordsPerStep)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

void ListRun::WriteInto(Grid& grid, std::span<const std::string> seek_list,
                        const Collation& collation) const {
    if (mode_ == ListMode::kAllWords) {
        WriteCountsToGrid(grid, counts_.Entries(), collation);
        return;
    }
    std::vector<WordCount> hits;
    for (const std::string& item : seek_list) {
        if (const WordCount* entry = counts_.Find(item)) hits.push_back(*entry);
    }
    WriteCountsToGrid(grid, hits, collation);
}

void WriteCountsToGrid(Grid& grid, std::span<const WordCount> entries, const Collation& collation) {
    if (entries.empty()) {
        grid.ClearAll();
        WriteHeader(grid);
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const WordCount& entry : entries) keys.push_back(collation.SortKey(entry.word));

    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Descending count, then descending alphabetical order; words the collation holds equal
    // are told apart by their bytes, so that a word still sorts before a longer one it begins.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (entries[a].count != entries[b].count) return entries[a].count > entries[b].count;
        if (int c = keys[a].compare(keys[b])) return c > 0;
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

}  // namespace quorvane
