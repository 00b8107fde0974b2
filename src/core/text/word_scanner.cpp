// The word scanner: separator sets and word routines over UTF-8 bytes.
#include "core/text/word_scanner.h"

namespace quorvane {

namespace {

constexpr std::string_view kPunctuation = "\"#$%&'()*+,./:;<=>?[\\]^_`{|}~";

constexpr SeparatorSet MakeSeparators(bool with_digits) {
    SeparatorSet set{};
    for (unsigned char blank : {'\t', '\n', '\r', ' '})
        set[blank] = true;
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
    std::uint64_t count = 0;
    bool previous_separates = true;
    for (char c : text) {
        bool separates = IsCountSeparator(c);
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
    std::size_t count = 0;
    for (char c : word) {
        switch (LowerAscii(c)) {
            case 'a':
            case 'e':
            case 'i':
            case 'o':
            case 'u':
            case 'y':
                ++count;
        }
    }
    return count;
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
