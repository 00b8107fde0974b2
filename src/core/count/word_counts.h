// The count of each distinct word, kept in the order in which the words first occurred.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

namespace quorvane {

struct WordCount {
    std::string word;  // as written at its last occurrence
    std::uint64_t count = 0;

    friend bool operator==(const WordCount&, const WordCount&) = default;
};

// Words that differ only in the case of ASCII letters are one word ("THE", "the"); any other
// difference ("École", "école") makes two.
class WordCounts {
  public:
    // The entry of `word`, or nullptr when it has none.
    const WordCount* Find(std::string_view word) const;

    // Counts one more occurrence of a word that has an entry, and takes its spelling. Returns false
    // (and changes nothing) when the word has no entry yet.
    bool CountAgain(std::string_view word);

    // Appends a new entry with count 1. The word must have no entry yet.
    void Add(std::string_view word);

    const std::vector<WordCount>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }

    // A word of up to 15 bytes packed into two machine words: the bytes, zero filled, with the
    // length in the last byte. Most words are this short, and compare and hash without a loop.
    struct PackedWord {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        friend bool operator==(const PackedWord&, const PackedWord&) = default;
    };
    static constexpr std::size_t kMaxPackedLength = 15;

  private:
    struct PackedHash {
        std::size_t operator()(const PackedWord& word) const;
    };
    // Hash and equality of longer words as if their ASCII letters were small, so that a word is
    // looked up as it stands, without a folded copy.
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // The entry index of `word`, or nothing.
    std::optional<std::uint32_t> FindIndex(std::string_view word) const;

    std::vector<WordCount> entries_;
    // For short words, the spelling held by each entry, packed; unused for longer words.
    std::vector<PackedWord> spellings_;
    // Entry indices by the word with its ASCII letters in small case: packed for short words,
    // as text for longer ones (looked up through FoldedHash and FoldedEqual).
    absl::flat_hash_map<PackedWord, std::uint32_t, PackedHash> short_index_;
    absl::flat_hash_map<std::string, std::uint32_t, FoldedHash, FoldedEqual> long_index_;
};

}  // namespace quorvane
