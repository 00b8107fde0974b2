// The List command's counting, filtering and Seek List matching.
#include "core/count/list_run.h"

#include <algorithm>
#include <vector>

#include "core/base/error.h"
#include "core/base/integer.h"

namespace quorvane {

namespace {

constexpr std::uint64_t kWordsPerStep = 4096;

}  // namespace

ListRun::ListRun(ListMode mode, std::string_view text, bool ignore_numbers)
    : mode_(mode),
      text_(text),
      cursor_(text, mode == ListMode::kAllWords && ignore_numbers ? WordSeparatorsWithDigits
                                                                  : WordSeparators) {
    SetFilters(WordFilters{});
}

void ListRun::SetFilters(WordFilters filters) {
    if (mode_ != ListMode::kAllWords)
        return;
    min_length_ = ParseInteger(filters.min_text);
    max_length_ = ParseInteger(filters.max_text);
    filters_ = std::move(filters);
}

void ListRun::TextChanged(std::string_view text) {
    text_ = text;
    if (finished_)
        return;
    cursor_.SeekTo(text, examined_ + 1);
}

bool ListRun::PassesFilters(std::string_view word) const {
    if (mode_ != ListMode::kAllWords)
        return true;
    if (filters_.length_on) {
        if (!min_length_)
            throw InvalidInteger(filters_.min_text);
        if (!max_length_)
            throw InvalidInteger(filters_.max_text);
        const auto length = static_cast<std::int64_t>(word.size());
        if (length < *min_length_ || length > *max_length_)
            return false;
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
        if (!counts_.CountAgain(word) && PassesFilters(word))
            counts_.Add(word);
    }
    return finished_;
}

bool ListRun::AdvanceUntil(std::chrono::steady_clock::time_point deadline) {
    while (!Advance(kWordsPerStep)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return true;
}

std::vector<WordCount> SeekListHits(const WordCounts& counts,
                                    std::span<const std::string> seek_list) {
    std::vector<WordCount> hits;
    for (const std::string& item : seek_list) {
        if (const WordCount* entry = counts.Find(item))
            hits.push_back(*entry);
    }
    return hits;
}

}  // namespace quorvane
