// Stop lists: words left out of the table ("the", "of", "and"), from a list file or built in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_set.h>
#include <absl/functional/function_ref.h>

#include "core/base/error.h"

namespace quorvane {

// The words of one or more stop lists. A word is held when a list holds it as the Seek List
// compares: ASCII letters without regard to case, every other byte exact; and an apostrophe
// written as ' in one and as U+2019 in the other still compares equal ("don't", "don’t").
//
// Each list added is also named by a digest of its words (the same for the same words however
// they were written, ordered or repeated), so that a saved table can record which lists made it
// without holding their words.
class StopList {
  public:
    // Adds one list's entries. Empty entries are skipped; a list with no entry adds nothing.
    void AddList(std::span<const std::string> entries);
    void AddList(std::span<const std::string_view> entries);

    // Adds the lists of `other`.
    void Add(const StopList& other);

    // Adds a list known only by its digest (read from a table's header): it holds no word here,
    // its words having been left out already.
    void AddDigest(std::uint64_t digest);

    // True when a list holds `word`.
    bool Holds(std::string_view word) const;

    // Calls visit(word) for every word w such that Holds(w) and w holds no A-Z: each held word,
    // with each of its apostrophes written both ways. Returns false, having called nothing, when
    // a held word has more than kMaxVariedApostrophes apostrophes: it has too many such forms.
    bool ForEachFoldedForm(absl::FunctionRef<void(std::string_view)> visit) const;
    static constexpr unsigned kMaxVariedApostrophes = 8;

    // True when no list was added.
    bool Empty() const { return digests_.empty(); }

    // The digests of the lists added, in ascending order, each once.
    const std::vector<std::uint64_t>& Digests() const { return digests_; }

    // The number of different words held.
    std::size_t Size() const { return words_.size(); }

  private:
    absl::flat_hash_set<std::string> words_;  // as compared: A-Z folded, ' as U+2019
    std::vector<std::uint64_t> digests_;
};

// A line of a stop list's text that is not UTF-8.
class StopListLineError : public Error {
  public:
    explicit StopListLineError(std::uint64_t line);
    std::uint64_t line() const { return line_; }

  private:
    std::uint64_t line_;
};

// The entries of a stop list's text: one per line (lines end at LF, CR LF or a lone CR), spaces
// and TABs around an entry trimmed, blank lines skipped, a byte-order mark at the start ignored.
// Throws StopListLineError for the first line that is not well-formed UTF-8.
std::vector<std::string> ParseStopList(std::string_view text);

}  // namespace quorvane
