// The word table: each distinct word of a text with its count, last position and last spelling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "core/text/word_scanner.h"

namespace quorvane {

// Where an occurrence lies: a later occurrence has a larger position. A chunk is counted from the
// position of its first byte; a caller that counts several texts one after the other gives each
// a base beyond the last one's end.
using TextPosition = std::uint64_t;

// What counting one chunk found.
struct ChunkCount {
    std::uint64_t words = 0;          // occurrences counted
    std::size_t first_non_ascii = 0;  // offset of the first byte from 128 up, or the chunk's size
};

// The words of one chunk of text, or of several chunks, or of several merged tables: for each
// word its count, the position of its last occurrence and its spelling there. Words that differ
// only in the case of ASCII letters are one word ("THE", "the"); any other difference ("École",
// "école") makes two. Merging is commutative and associative: counts add up and the spelling of
// the highest position wins, so tables counted on several threads merge into the table of the
// whole text. A table is used by one thread at a time.
//
// Entries are found by their number, below End(); not every number below End() is an entry.
// The numbers hold until the table changes.
class WordTable {
  public:
    WordTable();
    WordTable(WordTable&&) noexcept;
    WordTable& operator=(WordTable&&) noexcept;
    ~WordTable();

    // Counts every word of `chunk` (under `separators`), whose first byte is at `base`. The chunk
    // must begin at a word's start or a separator and end at a word's end or a separator, and
    // kChunkPadding readable bytes must follow it. Any bytes are counted as they are (NUL and
    // bytes that are not UTF-8 included); the caller checks UTF-8 where it must, from the offset
    // returned. Throws std::overflow_error past 2^48 occurrences of one word and
    // std::length_error past 2^31 distinct words.
    ChunkCount CountChunk(std::string_view chunk, TextPosition base, Separators separators);

    // Counts the items of `chunk` whose last word begins at offset `lead` or later: its words
    // when `phrase_words` is 1, else its phrases of that many words (2 to kMaxPhraseWords, see
    // core/text/phrases.h), each counted as one item, its words joined by one space, at the
    // position of its first word. The bytes before `lead` are the lead (PhraseLeadStart): the end
    // of the text before, whose words only begin phrases. `base` is the position of the chunk's
    // first byte. Otherwise as CountChunk; the words counted are those from `lead` on.
    ChunkCount CountItems(std::string_view chunk, std::size_t lead, TextPosition base,
                          Separators separators, unsigned phrase_words);

    // Adds `count` occurrences of `word`, the last of them at `position`. An empty word or a
    // count of 0 adds nothing. Returns false, and adds nothing, when the word's last occurrence
    // here is at `position` already: one occurrence given twice (a part merged twice), whose
    // spelling would otherwise depend on the order of the merge.
    bool Add(std::string_view word, std::uint64_t count, TextPosition position);

    // Adds every word of `other`, as if its chunks had been counted here.
    void MergeFrom(const WordTable& other);

    // The same on `threads` threads (0: MachineThreads()) where the tables are large enough for
    // that to pay. An exception leaves this table partly merged.
    void MergeFrom(const WordTable& other, unsigned threads);

    // Adds the words of `other` that this table holds already, and of the others those for which
    // admit(folded word) is true. An exception from `admit` leaves this table partly merged.
    void MergeFrom(const WordTable& other, absl::FunctionRef<bool(std::string_view)> admit);

    // Removes every word; the memory stays for the next words.
    void Clear();

    // The number of the entry of `word` (equal but for ASCII case), or nullopt; "" has none.
    std::optional<std::size_t> Find(std::string_view word) const;

    // The number of words.
    std::size_t Size() const;
    // False when every item is a single word: no phrase was counted here, and no item holding a
    // space was added or merged.
    bool MayHoldPhrases() const;
    // One more than the highest entry number.
    std::size_t End() const;
    // True when `index` is the number of an entry. The accessors below take entry numbers only
    // (std::out_of_range otherwise).
    bool IsEntry(std::size_t index) const;

    std::uint64_t Count(std::size_t index) const;
    TextPosition LastPosition(std::size_t index) const;
    // The word's length in bytes.
    std::size_t Length(std::size_t index) const;
    // True when the word holds one of a, e, i, o, u, y in either case.
    bool HasVowel(std::size_t index) const;
    // The word with A-Z turned into a-z; valid until the table changes.
    std::string_view FoldedKey(std::size_t index) const;
    // Writes the spelling of the last occurrence (Length(index) bytes) to `out`.
    void Spell(std::size_t index, char* out) const;
    // Calls visit(index, Length(index)) for each entry number in [begin, end) in order: a reader
    // of a large part of the table goes through it so, rather than asking IsEntry of every number.
    void ForEachEntry(std::size_t begin, std::size_t end,
                      absl::FunctionRef<void(std::size_t, std::size_t)> visit) const;

    // Starts fetching the entry's word into the cache, for a reader that goes through entries out
    // of the table's order: the words of longer entries lie apart from the entries. Any index
    // below End() may be given.
    void Prefetch(std::size_t index) const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane
