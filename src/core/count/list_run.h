// The List command's counting: a text's words counted, filtered, and matched with a Seek List.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/count/chunked_count.h"
#include "core/count/stop_list.h"
#include "core/count/word_table.h"
#include "core/text/phrases.h"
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

// The same filters with their limits read, and the stop list. An item of the table is a word or
// a phrase: words joined by one space (no word holds a space). It passes when each of its words'
// lengths in bytes lies in [min_length, max_length] and, with require_vowel, each word holds one
// of a, e, i, o, u, y in either case; and when neither its first nor its last word is held by the
// stop list. The default lets every item pass.
struct WordFilter {
    std::int64_t min_length = INT64_MIN;
    std::int64_t max_length = INT64_MAX;
    bool require_vowel = false;
    std::shared_ptr<const StopList> stop_list;  // none when null

    bool Passes(std::string_view item) const;
    // True when every item passes (no limit, no vowel rule, no stop word).
    bool LetsAllPass() const;
    // True when only the stop list leaves items out (no limit, no vowel rule).
    bool OnlyStops() const;

  private:
    bool PassesWord(std::string_view word) const;
    bool Stopped(std::string_view word) const;
};

// What a run counts, fixed for the run; it applies in the "All words" mode only (the "Only Seek
// List" mode counts single words under the standard separators).
struct ListRunSettings {
    bool ignore_numbers = false;  // digits are separators
    unsigned phrase_words = 1;    // 1: words; 2 to kMaxPhraseWords: phrases of that many words
    std::shared_ptr<const StopList> stop_list;  // items it stops are not ranked; none when null
};

// One run of the List command over a text, resumable: a caller can work through it in slices,
// change the filters or the text between slices, stop it early, and write what was counted.
// The run reads the text through a view: the text must outlive the run or the next TextChanged.
class ListRun {
  public:
    ListRun(ListMode mode, std::string_view text, const ListRunSettings& settings);
    // `ignore_numbers` makes digits separators (see ListRunSettings).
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

    // Advances in short steps until the text has no further word or `deadline` has passed; one
    // step at least.
    bool AdvanceUntil(std::chrono::steady_clock::time_point deadline);

    // Counting in parts, for a caller that counts on another thread and decides between parts
    // what becomes of each: commit or discard a pending part before Advance or TextChanged.
    //
    // Counts the next part of the text (whole words, about 1 MiB) apart from what the run has
    // counted: nothing changes for the run until CommitPart, and DiscardPart forgets the part
    // (the text changed, or the run stops, while it was counted). Returns the words of the part.
    // A part that reaches the end of the text (PartEndsText) finishes the run when committed.
    // A pending part is discarded first. Not for a finished run.
    std::uint64_t CountPart();
    // Adds the pending part as Advance would have counted its words, under the filters set by
    // now; throws InvalidInteger as Advance does. Without a pending part, does nothing.
    void CommitPart();
    // CommitPart, then CountPart when the run is not finished: the same result, but the pending
    // part is added while the next one is counted, on two threads. Throws as CommitPart does,
    // once both have ended. Returns the words of the part counted, 0 when none was.
    std::uint64_t CommitPartAndCountNext();
    void DiscardPart() { part_.reset(); }
    bool HasPart() const { return part_.has_value(); }
    // True when the pending part is the end of the text.
    bool PartEndsText() const { return part_ && part_->last; }
    // The extractions the pending part adds to WordsExamined: its words, and the empty one at
    // the end of the text in a part that reaches it.
    std::uint64_t PartWords() const;

    // True once the text has no further word.
    bool Finished() const { return finished_; }

    // Word extractions so far, the last empty one (at the end of the text) included.
    std::uint64_t WordsExamined() const { return examined_; }

    // The words counted so far.
    const WordTable& Table() const { return table_; }

    ListMode Mode() const { return mode_; }

    // The stop list of the run's settings, null for none (always none in the Seek List mode).
    const std::shared_ptr<const StopList>& Stops() const { return stop_list_; }

  private:
    // Examines one slice of at most `max_words` words (at least 1); returns the extractions made,
    // the empty one at the end of the text included. Not for a finished run.
    std::uint64_t Step(std::uint64_t max_words);
    // Counts the words of one slice: whole words from where the last slice ended, at most
    // `max_words` of them and about kSliceBytes. Returns how many; 0 when no word is left.
    std::uint64_t CountSlice(std::uint64_t max_words);
    // Where a slice from `begin` (a word's start) ends.
    std::size_t SliceEnd(std::size_t begin, std::uint64_t max_words) const;
    bool Filtering() const;
    bool PassesFilters(std::string_view word) const;
    // Adds the items of a counted part (emptied or left as it was) to the run's table under the
    // filters set by now.
    void AddPartItems(WordTable& part);

    // Copies text_[lead_start, end) into buffer_ and counts its items from `begin` on into
    // `table`, positioned from counted_; returns the words counted.
    std::uint64_t CountBytes(WordTable& table, std::size_t lead_start, std::size_t begin,
                             std::size_t end);
    std::size_t LeadStart(std::size_t begin) const;

    ListMode mode_;
    Separators separators_;
    unsigned phrase_words_ = 1;
    std::shared_ptr<const StopList> stop_list_;
    std::string_view text_;
    std::size_t next_ = 0;  // where the search for the next word starts
    WordFilters filters_;
    std::optional<std::int64_t> min_length_;
    std::optional<std::int64_t> max_length_;
    WordTable table_;
    WordTable slice_;           // a slice's words, while filters decide which new ones to keep
    WordTable adding_;          // a part's words being added while the next part is counted
    ChunkBuffer buffer_;        // a slice's bytes with the padding the counting needs
    TextPosition counted_ = 0;  // the position of the next slice: slices count in run order
    std::uint64_t examined_ = 0;
    bool finished_ = false;

    // A part counted into slice_, not yet added.
    struct Part {
        std::uint64_t words = 0;
        std::size_t next = 0;
        TextPosition counted = 0;
        bool last = false;  // no word follows
    };
    std::optional<Part> part_;

    // Moves the run on past `part`, a part taken from part_ whose items are added.
    void MovePast(const Part& part);
};

// The entry numbers of the Seek List items that equal a counted word but for the case of ASCII
// letters, in the list's order: an item listed twice gives its entry twice, an item not counted
// (or holding no single word) none.
std::vector<std::uint32_t> SeekListEntries(const WordTable& table,
                                           std::span<const std::string> seek_list);

}  // namespace quorvane
