// The List command's counting: a text's words counted, filtered, and matched with a Seek List.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/count/word_counts.h"
#include "core/text/word_scanner.h"

namespace quorvane {

enum class ListMode {
    kAllWords,      // every word, subject to the filters
    kOnlySeekList,  // every word counted without filters; only Seek List words reported
};

// The filters of the "All words" mode, as the Preferences page holds them.
struct WordFilters {
    bool length_on = false;       // drop words shorter than min or longer than max bytes
    std::string min_text = "2";   // the limits as typed: read as integers when a new word
    std::string max_text = "20";  // meets the length filter
    bool require_vowel = false;   // drop words without a, e, i, o, u, y
};

// One run of the List command over a text, resumable: a caller can work through it in slices,
// change the filters or the text between slices, stop it early, and write what was counted.
// The run reads the text through a view: the text must outlive the run or the next TextChanged.
class ListRun {
  public:
    // `ignore_numbers` makes digits separators; it applies in the "All words" mode only and is
    // fixed for the run.
    ListRun(ListMode mode, std::string_view text, bool ignore_numbers = false);

    // Filters for the words met from now on. Ignored in the "Only Seek List" mode.
    void SetFilters(WordFilters filters);

    // The text has changed: the run goes on with the next word number of the new text.
    void TextChanged(std::string_view text);

    // Examines up to `max_words` more words. A word that has an entry is counted again; a new one
    // is added if it passes the filters. Throws InvalidInteger when the length filter is on, a new
    // word meets it and a limit is not a whole number (the run is then to be abandoned). Returns
    // Finished().
    bool Advance(std::uint64_t max_words);

    // Advances in short steps until the text has no further word or `deadline` has passed.
    bool AdvanceUntil(std::chrono::steady_clock::time_point deadline);

    // True once the text has no further word.
    bool Finished() const { return finished_; }

    // Word extractions so far, the last empty one (at the end of the text) included.
    std::uint64_t WordsExamined() const { return examined_; }

    const WordCounts& Counts() const { return counts_; }

    ListMode Mode() const { return mode_; }

  private:
    bool PassesFilters(std::string_view word) const;

    ListMode mode_;
    std::string_view text_;
    WordCursor cursor_;
    WordFilters filters_;
    std::optional<std::int64_t> min_length_;
    std::optional<std::int64_t> max_length_;
    WordCounts counts_;
    std::uint64_t examined_ = 0;
    bool finished_ = false;
};

// One entry per Seek List item that equals a counted word but for the case of ASCII letters, in
// the list's order: an item listed twice gives two entries, an item not counted none.
std::vector<WordCount> SeekListHits(const WordCounts& counts,
                                    std::span<const std::string> seek_list);

}  // namespace quorvane
