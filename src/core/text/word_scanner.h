// What a word is: the separator sets and the routines that find, count and compare words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// A set of separator bytes: entry b is true when byte b separates words.
using SeparatorSet = std::array<bool, 256>;

// Blanks (TAB, LF, CR, space) and 29 ASCII punctuation characters. '!', '-' and '@', digits,
// other control bytes, DEL and every byte from 128 up stay inside words.
extern const SeparatorSet WordSeparators;

// WordSeparators and the ten digits: runs of digits are never words, and digits split words.
extern const SeparatorSet WordSeparatorsWithDigits;

// The two separator rules by name, for code that scans many bytes at once (the chunk scanner
// knows these two sets only).
enum class Separators {
    kStandard,    // WordSeparators
    kWithDigits,  // WordSeparatorsWithDigits
};

// The set of a rule.
const SeparatorSet& SeparatorSetOf(Separators separators);

// The number of words separated by space, CR or LF; TAB and punctuation separate nothing here.
// "" gives 0, " one" and "one " give 1, "   " gives 0, "a,b" gives 1.
std::uint64_t CountWords(std::string_view text);

// Word n (counted from 1) of `text` under `separators`, or "" when there is none (n == 0 or
// fewer words). Scans from the start: to walk a text use WordCursor instead.
std::string_view NthWord(std::string_view text, std::uint64_t n, const SeparatorSet& separators);

// The offset just past word n (counted from 1) of `text` under `separators`: where the search
// for word n + 1 starts. 0 for n == 0; text.size() when the text has fewer than n words.
std::size_t SkipWords(std::string_view text, std::uint64_t n, const SeparatorSet& separators);

// One of a, e, i, o, u, y in either case: the vowels of the vowel filter. Accented vowels never
// count; 'y' always does.
constexpr bool IsVowel(char c) {
    switch (c) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
        case 'y':
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
        case 'Y':
            return true;
        default:
            return false;
    }
}

// The number of bytes of `word` that are IsVowel.
std::size_t CountVowels(std::string_view word);

// `text` with A-Z turned into a-z; every other byte, multi-byte characters included, unchanged.
std::string LowerCaseAscii(std::string_view text);

// True when `a` and `b` are equal but for the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Walks the words of a text in order, each word found once from where the last one ended.
class WordCursor {
  public:
    WordCursor(std::string_view text, const SeparatorSet& separators)
        : text_(text), separators_(&separators) {}

    // The next word, or "" at the end of the text (and for every call after that).
    std::string_view Next();

    // Makes word n of `text` the next one that Next() returns; n == 0 or past the last word
    // leaves the cursor at the end.
    void SeekTo(std::string_view text, std::uint64_t n);

  private:
    std::string_view text_;
    const SeparatorSet* separators_;
    std::size_t position_ = 0;
};

}  // namespace quorvane
