// The count of each distinct word, kept in the order in which the words first occurred.
#pragma once

#include <cstdint>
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

private:
    // Hashing and equality that ignore the case of ASCII letters, looked up by string_view.
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::vector<WordCount> entries_;
    absl::flat_hash_map<std::string, std::size_t, FoldedHash, FoldedEqual> index_;
};

}  // namespace quorvane
