// The List command's counting, filtering and Seek List matching.
#include "core/count/list_run.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/integer.h"
#include "core/base/threads.h"

namespace quorvane {

namespace {

// Bytes counted at a time: a fraction of a millisecond, so that a caller's slices of a few
// milliseconds end close to their deadline.
constexpr std::size_t kSliceBytes = 128u << 10;

// Bytes of a part: long enough that adding the part's words to the run's table costs little
// next to counting them, short enough that a part takes a few milliseconds.
constexpr std::size_t kPartBytes = 1u << 20;

}  // namespace

bool WordFilter::PassesWord(std::string_view word) const {
    const auto length = static_cast<std::int64_t>(word.size());
    if (length < min_length || length > max_length)
        return false;
    return !require_vowel || CountVowels(word) > 0;
}

bool WordFilter::LetsAllPass() const {
    return OnlyStops() && (stop_list == nullptr || stop_list->Size() == 0);
}

bool WordFilter::OnlyStops() const {
    return min_length == INT64_MIN && max_length == INT64_MAX && !require_vowel;
}

bool WordFilter::Stopped(std::string_view word) const {
    return stop_list != nullptr && stop_list->Holds(word);
}

bool WordFilter::Passes(std::string_view item) const {
    std::size_t space = item.find(' ');
    if (space == std::string_view::npos)
        return PassesWord(item) && !Stopped(item);
    // A phrase: phrase extractors drop one that begins or ends with a stop word ("of the", "the
    // end"), and keep one with a stop word inside ("end of time").
    if (Stopped(item.substr(0, space)) || Stopped(item.substr(item.rfind(' ') + 1)))
        return false;
    for (std::size_t begin = 0;; begin = space + 1, space = item.find(' ', begin)) {
        if (!PassesWord(item.substr(begin, space - begin)))
            return false;
        if (space == std::string_view::npos)
            return true;
    }
}

ListRun::ListRun(ListMode mode, std::string_view text, const ListRunSettings& settings)
    : mode_(mode),
      separators_(mode == ListMode::kAllWords && settings.ignore_numbers ? Separators::kWithDigits
                                                                         : Separators::kStandard),
      text_(text) {
    if (mode == ListMode::kAllWords) {
        phrase_words_ = std::clamp(settings.phrase_words, 1u, kMaxPhraseWords);
        stop_list_ = settings.stop_list;
    }
    SetFilters(WordFilters{});
}

ListRun::ListRun(ListMode mode, std::string_view text, bool ignore_numbers)
    : ListRun(
          mode, text,
          ListRunSettings{.ignore_numbers = ignore_numbers, .phrase_words = 1, .stop_list = {}}) {}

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
    next_ = SkipWords(text, examined_, SeparatorSetOf(separators_));
}

bool ListRun::Filtering() const {
    return mode_ == ListMode::kAllWords && (filters_.length_on || filters_.require_vowel);
}

bool ListRun::PassesFilters(std::string_view word) const {
    if (filters_.length_on) {
        if (!min_length_)
            throw InvalidInteger(filters_.min_text);
        if (!max_length_)
            throw InvalidInteger(filters_.max_text);
    }
    WordFilter filter;
    if (filters_.length_on) {
        filter.min_length = *min_length_;
        filter.max_length = *max_length_;
    }
    filter.require_vowel = filters_.require_vowel;
    return filter.Passes(word);
}

std::size_t ListRun::SliceEnd(std::size_t begin, std::uint64_t max_words) const {
    const SeparatorSet& separators = SeparatorSetOf(separators_);
    auto separates = [&](std::size_t i) {
        return separators[static_cast<unsigned char>(text_[i])];
    };
    // A slice of kSliceBytes holds fewer than kSliceBytes words: cut it by bytes, then run on
    // to the end of the word cut through.
    if (max_words >= kSliceBytes) {
        std::size_t end = std::min(text_.size(), begin + kSliceBytes);
        while (end < text_.size() && !separates(end))
            ++end;
        return end;
    }
    std::size_t end = begin;
    for (std::uint64_t words = 0; words < max_words && end < text_.size(); ++words) {
        while (end < text_.size() && separates(end))
            ++end;
        while (end < text_.size() && !separates(end))
            ++end;
        if (end - begin >= kSliceBytes)
            break;
    }
    return end;
}

std::uint64_t ListRun::CountSlice(std::uint64_t max_words) {
    const SeparatorSet& separators = SeparatorSetOf(separators_);
    std::size_t begin = std::min(next_, text_.size());
    while (begin < text_.size() && separators[static_cast<unsigned char>(text_[begin])])
        ++begin;
    next_ = begin;
    if (begin == text_.size())
        return 0;
    const std::size_t end = SliceEnd(begin, max_words);
    const std::size_t lead_start = LeadStart(begin);
    next_ = end;
    if (!Filtering())
        return CountBytes(table_, lead_start, begin, end);
    // Filters decide only about words new to the run; every occurrence of a word in one slice
    // meets the same filters, so the slice is counted apart and its new words then pass or not.
    slice_.Clear();
    const std::uint64_t words = CountBytes(slice_, lead_start, begin, end);
    table_.MergeFrom(slice_, [this](std::string_view word) { return PassesFilters(word); });
    return words;
}

std::size_t ListRun::LeadStart(std::size_t begin) const {
    return PhraseLeadStart(text_, begin, SeparatorSetOf(separators_), phrase_words_);
}

// The lead's bytes take positions of their own after those of the slices before: a phrase that
// begins in the lead was not counted there, and positions only need to grow in text order.
std::uint64_t ListRun::CountBytes(WordTable& table, std::size_t lead_start, std::size_t begin,
                                  std::size_t end) {
    buffer_.Resize(end - lead_start);
    std::memcpy(buffer_.Data(), text_.data() + lead_start, end - lead_start);
    const TextPosition position = counted_;
    counted_ += end - lead_start + 1;
    return table
        .CountItems(buffer_.View(), begin - lead_start, position, separators_, phrase_words_)
        .words;
}

std::uint64_t ListRun::Step(std::uint64_t max_words) {
    const std::uint64_t words = CountSlice(max_words);
    if (words == 0) {
        ++examined_;  // the empty extraction at the end of the text
        finished_ = true;
        return 1;
    }
    examined_ += words;
    return words;
}

bool ListRun::Advance(std::uint64_t max_words) {
    for (std::uint64_t done = 0; done < max_words && !finished_;)
        done += Step(max_words - done);
    return finished_;
}

bool ListRun::AdvanceUntil(std::chrono::steady_clock::time_point deadline) {
    while (!finished_) {
        Step(UINT64_MAX);
        if (!finished_ && std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return true;
}

std::uint64_t ListRun::CountPart() {
    part_.reset();
    const SeparatorSet& separators = SeparatorSetOf(separators_);
    auto skip_separators = [&](std::size_t at) {
        while (at < text_.size() && separators[static_cast<unsigned char>(text_[at])])
            ++at;
        return at;
    };
    const std::size_t begin = skip_separators(std::min(next_, text_.size()));
    if (begin == text_.size()) {
        part_ = Part{.words = 0, .next = begin, .counted = counted_, .last = true};
        return 0;
    }
    std::size_t end = std::min(text_.size(), begin + kPartBytes);
    while (end < text_.size() && !separators[static_cast<unsigned char>(text_[end])])
        ++end;
    slice_.Clear();
    // The part is counted from the run's position, which only CommitPart moves on.
    const TextPosition counted = counted_;
    const std::uint64_t words = CountBytes(slice_, LeadStart(begin), begin, end);
    part_ = Part{.words = words,
                 .next = end,
                 .counted = counted_,
                 .last = skip_separators(end) == text_.size()};
    counted_ = counted;
    return words;
}

std::uint64_t ListRun::PartWords() const {
    if (!part_)
        return 0;
    return part_->words + (part_->last ? 1 : 0);
}

void ListRun::CommitPart() {
    if (!part_)
        return;
    const Part part = *part_;
    part_.reset();
    if (part.words > 0)
        AddPartItems(slice_);
    MovePast(part);
}

void ListRun::MovePast(const Part& part) {
    examined_ += part.words;
    next_ = part.next;
    counted_ = part.counted;
    if (part.last) {
        ++examined_;  // the empty extraction at the end of the text
        finished_ = true;
    }
}

void ListRun::AddPartItems(WordTable& part) {
    if (Filtering()) {
        table_.MergeFrom(part, [this](std::string_view word) { return PassesFilters(word); });
    } else if (table_.Size() == 0) {
        std::swap(table_, part);  // nothing to add to
    } else {
        table_.MergeFrom(part);
    }
}

std::uint64_t ListRun::CommitPartAndCountNext() {
    if (!part_ || part_->last || part_->words == 0) {
        CommitPart();
        return finished_ ? 0 : CountPart();
    }
    // The pending part's words move to a table of their own, and the run moves on past the part
    // as CommitPart moves it: counting the next part needs nothing of the adding.
    const Part part = *part_;
    part_.reset();
    std::swap(slice_, adding_);
    MovePast(part);
    std::uint64_t words = 0;
    RunOnThreads(2, [&](unsigned thread) {
        if (thread == 0)
            return AddPartItems(adding_);
        words = CountPart();
    });
    return words;
}

std::vector<std::uint32_t> SeekListEntries(const WordTable& table,
                                           std::span<const std::string> seek_list) {
    std::vector<std::uint32_t> entries;
    for (const std::string& item : seek_list) {
        if (const std::optional<std::size_t> entry = table.Find(item))
            entries.push_back(static_cast<std::uint32_t>(*entry));
    }
    return entries;
}

}  // namespace quorvane
