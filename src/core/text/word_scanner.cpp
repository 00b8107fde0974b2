// The word scanner: separator sets and word routines over UTF-8 bytes.
#include "core/text/word_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorvane {

namespace {

constexpr std::string_view kPunctuation = "\"#$%&'()*+,./:;<=>?[\\]^_`{|}~";

constexpr SeparatorSet MakeSeparators(bool with_digits) {
    SeparatorSet set{};
    for (char blank : {'\t', '\n', '\r', ' '})
        set[static_cast<unsigned char>(blank)] = true;
    for (char c : kPunctuation)
        set[static_cast<unsigned char>(c)] = true;
    if (with_digits) {
        for (unsigned char digit = '0'; digit <= '9'; ++digit)
            set[digit] = true;
    }
    return set;
}

constexpr bool IsCountSeparator(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// Bit 7 of each byte of `bytes` that equals `c`, and no other bit (exact, unlike the usual
// zero-byte test, which may also mark the byte above a match).
constexpr std::uint64_t ByteEquals(std::uint64_t bytes, char c) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t x = bytes ^ (0x0101010101010101 * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool IsSeparator(const SeparatorSet& separators, char c) {
    return separators[static_cast<unsigned char>(c)];
}

}  // namespace

constinit const SeparatorSet WordSeparators = MakeSeparators(false);
constinit const SeparatorSet WordSeparatorsWithDigits = MakeSeparators(true);

const SeparatorSet& SeparatorSetOf(Separators separators) {
    return separators == Separators::kWithDigits ? WordSeparatorsWithDigits : WordSeparators;
}

std::uint64_t CountWords(std::string_view text) {
    // Eight bytes at a time (the text box's whole text is counted while the window waits): a word
    // starts at each byte that does not separate and follows one that does. Bit 7 of each byte
    // of `separates` marks a separator; bit 7 of `before` the byte before it.
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    std::uint64_t count = 0;
    std::uint64_t carry = 0x80;  // the text starts as if after a separator
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + i, 8);
        const std::uint64_t separates =
            ByteEquals(bytes, ' ') | ByteEquals(bytes, '\r') | ByteEquals(bytes, '\n');
        const std::uint64_t before = (separates << 8) | carry;
        count += static_cast<std::uint64_t>(std::popcount(~separates & before & kHigh));
        carry = separates >> 56;
    }
    bool previous_separates = carry != 0;
    for (; i < text.size(); ++i) {
        const bool separates = IsCountSeparator(text[i]);
        count += previous_separates && !separates;
        previous_separates = separates;
    }
    return count;
}

std::string_view NthWord(std::string_view text, std::uint64_t n, const SeparatorSet& separators) {
    WordCursor cursor(text, separators);
    cursor.SeekTo(text, n);
    return cursor.Next();
}

std::size_t CountVowels(std::string_view word) {
    return static_cast<std::size_t>(std::count_if(word.begin(), word.end(), IsVowel));
}

std::string LowerCaseAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string_view WordCursor::Next() {
    const std::size_t size = text_.size();
    std::size_t begin = position_;
    while (begin < size && IsSeparator(*separators_, text_[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < size && !IsSeparator(*separators_, text_[end]))
        ++end;
    position_ = end;
    return text_.substr(begin, end - begin);
}

std::size_t SkipWords(std::string_view text, std::uint64_t n, const SeparatorSet& separators) {
    std::size_t position = 0;
    for (std::uint64_t skipped = 0; skipped < n && position < text.size(); ++skipped) {
        while (position < text.size() && IsSeparator(separators, text[position]))
            ++position;
        while (position < text.size() && !IsSeparator(separators, text[position]))
            ++position;
    }
    return position;
}

void WordCursor::SeekTo(std::string_view text, std::uint64_t n) {
    text_ = text;
    position_ = n == 0 ? text.size() : SkipWords(text, n - 1, *separators_);
}

}  // namespace quorvane
