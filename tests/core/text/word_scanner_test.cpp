// Tests of the word scanner: separator sets, word counting and extraction, vowels, case folding.
#include "core/text/word_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {
namespace {

using namespace std::string_literals;

// The separator bytes as the program defines them, written out here rather than taken from the
// code under test.
std::set<int> ExpectedSeparators() {
    // The gaps matter as much as the entries. 33 ('!'), 45 ('-'), 64 ('@'), the digits 48 to 57
    // and 127 are absent, so they stay inside a word, and so do the bytes from 128 up, which keeps
    // UTF-8 letters whole.
    return {9,  10, 13, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42,  43,  44,  46, 47,
            58, 59, 60, 61, 62, 63, 91, 92, 93, 94, 95, 96, 123, 124, 125, 126};
}

// Walks the text with Next() until it returns an empty view. That works as the end signal because
// a word has at least one byte.
std::vector<std::string> AllWords(std::string_view text, const SeparatorSet& separators) {
    std::vector<std::string> words;
    WordCursor cursor(text, separators);
    for (std::string_view word = cursor.Next(); !word.empty(); word = cursor.Next()) {
        // Copies the bytes out of the view, so the result does not depend on how long `text`
        // lives.
        words.emplace_back(word);
    }
    return words;
}

// CountWords keeps a simpler rule than the cursor and NthWord: space, CR and LF separate, other
// bytes do not. "a,b" is one word here but two under WordSeparators.
TEST(WordScannerTest, CountWordsCountsSpaceSeparatedWords) {
    struct Row {
        const char* name;
        std::string text;
        std::uint64_t words;
    };
    const std::vector<Row> rows = {
        {"empty", "", 0},
        {"one word", "one", 1},
        {"two words", "one two", 2},
        {"a run of spaces", "one   two", 2},
        {"CR LF", "one\r\ntwo", 2},
        {"lone CR and lone LF", "one\rtwo\nthree", 3},
        {"leading space", " one", 1},
        {"trailing space", "one ", 1},
        {"spaces only", "   ", 0},
        {"line breaks only", "\r\n\r\n", 0},
        {"comma does not separate", "a,b", 1},
        {"TAB does not separate", "a\tb", 1},
        {"a TAB alone is a word", "\t", 1},
        {"accented words", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 2},
        {"non-breaking space does not separate",
         "a\xC2\xA0"
         "b",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CountWords(row.text), row.words);
    }
}

// Keeps an expected count beside a growing text and recounts the whole text after each piece, so a
// wrong count shows at the shortest text that provokes it.
TEST(WordScannerTest, CountWordsIsTheSameWhereverTheTextSplitsIntoBlocksOfEightBytes) {
    // Words and separators of every length at every offset: each word starts after a separator
    // byte that may be the last of the block before.
    const std::string pieces[] = {" ",  "\r\n",     "\n", "\r",       "a",
                                  "bc", "\xC3\xA9", "\t", "defghijkl"};
    // Leads of 0, 1, 2, 3, 4 and 7 bytes shift all that follows against the eight-byte blocks.
    for (const std::string& lead : {""s, "x"s, "  "s, "abc"s, " ab "s, "abcdefg"s}) {
        std::string text = lead;
        // The lead's count is the starting point; the loop then checks what each piece adds to it.
        std::uint64_t words = CountWords(lead);
        // The start of the text acts like a separator: a first piece that is not a separator
        // begins a word.
        bool after_separator = lead.empty() || lead.back() == ' ';
        for (int i = 0; i < 60; ++i) {
            // There are nine pieces, and 7 shares no factor with 9, so nine steps in a row use
            // each piece once. With an empty lead the order is 0, 7, 5, 3, 1, 8, 6, 4, 2.
            const std::string& piece = pieces[(i * 7 + lead.size()) % std::size(pieces)];
            // A piece is either all separators or all word bytes, so its first byte decides for
            // the whole of it.
            const bool separates = piece[0] == ' ' || piece[0] == '\r' || piece[0] == '\n';
            // The bool adds 0 or 1. "a" followed by "bc" adds one word, not two, because the
            // second piece continues the first.
            words += after_separator && !separates;
            after_separator = separates;
            text += piece;
            SCOPED_TRACE("after " + std::to_string(text.size()) + " bytes led by \"" + lead + "\"");
            ASSERT_EQ(CountWords(text), words);
        }
    }
}

// Tries all 256 byte values against both sets, so a byte too many is caught as well as a missing
// one. The second set must be the first plus '0' to '9'.
TEST(WordScannerTest, SeparatorSetsHoldExactlyTheirBytes) {
    const std::set<int> separators = ExpectedSeparators();
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        const bool digit = byte >= '0' && byte <= '9';
        EXPECT_EQ(WordSeparators[byte], separators.contains(byte));
        EXPECT_EQ(WordSeparatorsWithDigits[byte], separators.contains(byte) || digit);
    }
}

TEST(WordScannerTest, EveryByteEitherSplitsAWordOrStaysInside) {
    const std::set<int> separators = ExpectedSeparators();
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        // Appending a single char to a std::string keeps byte 0, which a C string would end at.
        const std::string text = "a"s + static_cast<char>(byte) + "z";
        if (separators.contains(byte)) {
            EXPECT_EQ(NthWord(text, 1, WordSeparators), "a");
            EXPECT_EQ(NthWord(text, 2, WordSeparators), "z");
        } else {
            EXPECT_EQ(NthWord(text, 1, WordSeparators), text);
            EXPECT_EQ(NthWord(text, 2, WordSeparators), "");
        }
    }
}

// Checks each row in two ways, by number through NthWord and in sequence through the cursor, so
// the two must agree on where words begin and end.
TEST(WordScannerTest, NthWordFollowsTheExamples) {
    struct Row {
        const char* name;
        std::string text;
        bool digits_separate;
        std::vector<std::string> words;  // words 1, 2, ...; the next one must be empty
    };
    const std::vector<Row> rows = {
        {"punctuation", "Hello, world! It's 42.", false, {"Hello", "world!", "It", "s", "42"}},
        {"punctuation, digits separate",
         "Hello, world! It's 42.",
         true,
         {"Hello", "world!", "It", "s"}},
        {"digits inside a word", "abc123def", false, {"abc123def"}},
        {"digits split a word", "abc123def", true, {"abc", "def"}},
        {"hyphen, underscore", "well-known e_mail", false, {"well-known", "e", "mail"}},
        {"at sign and exclamation mark", "user@host hey!", false, {"user@host", "hey!"}},
        {"equals sign", "x=y", false, {"x", "y"}},
        {"line break", "first line\r\nsecond", false, {"first", "line", "second"}},
        {"separators only", "\t ,;", false, {}},
        {"empty text", "", false, {}},
        {"last word runs to the end", "one two", false, {"one", "two"}},
        {"typographic quotes stay in the word",
         "\xE2\x80\x9Cquoted\xE2\x80\x9D",
         false,
         {"\xE2\x80\x9Cquoted\xE2\x80\x9D"}},
        {"NUL and DEL stay in the word", "a\0b c\x7F"s, false, {"a\0b"s, "c\x7F"}},
        {"a number alone vanishes under digits",
         "Room 101, floor 3b",
         true,
         {"Room", "floor", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SeparatorSet& set = row.digits_separate ? WordSeparatorsWithDigits : WordSeparators;
        // Word numbers start at 1, so words[i] is word i + 1.
        for (std::size_t i = 0; i < row.words.size(); ++i) {
            EXPECT_EQ(NthWord(row.text, i + 1, set), row.words[i]) << "word " << i + 1;
        }
        EXPECT_EQ(NthWord(row.text, row.words.size() + 1, set), "");
        // Zero names no word, and the largest number must run off the end and give an empty view
        // rather than wrap round to a real word.
        EXPECT_EQ(NthWord(row.text, 0, set), "");
        EXPECT_EQ(NthWord(row.text, UINT64_MAX, set), "");
        EXPECT_EQ(AllWords(row.text, set), row.words);
    }
}

TEST(WordScannerTest, NthWordReachesPastSixteenBitWordNumbers) {
    std::string text;
    for (int i = 1; i <= 70000; ++i)
        text += "w" + std::to_string(i) + " ";
    // Each word spells its own number, so a wrong answer shows which word was taken. A 16-bit
    // counter would turn 65537 into 1 and return "w1".
    EXPECT_EQ(NthWord(text, 65535, WordSeparators), "w65535");
    EXPECT_EQ(NthWord(text, 65536, WordSeparators), "w65536");
    EXPECT_EQ(NthWord(text, 65537, WordSeparators), "w65537");
    EXPECT_EQ(NthWord(text, 70000, WordSeparators), "w70000");
    EXPECT_EQ(NthWord(text, 70001, WordSeparators), "");
}

// Y counts in both cases: "YES" has two vowels, and "Queue" has four because repeats count each
// time.
TEST(WordScannerTest, CountVowelsCountsAsciiVowelsAndY) {
    struct Row {
        const char* name;
        std::string word;
        std::size_t vowels;
    };
    const std::vector<Row> rows = {
        {"y is a vowel", "rhythm", 1},
        {"no vowel", "psst", 0},
        {"repeated vowels", "Queue", 4},
        {"capitals", "YES", 2},
        {"accented vowels never count", "\xC3\xA9t\xC3\xA9", 0},
        {"every vowel in both cases", "aeiouyAEIOUY", 12},
        {"empty", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CountVowels(row.word), row.vowels);
    }
}

TEST(WordScannerTest, LowerCaseAsciiChangesOnlyCapitalAsciiLetters) {
    EXPECT_EQ(LowerCaseAscii("\xC3\x89"
                             "COLE Zebra"),
              "\xC3\x89"
              "cole zebra");
    EXPECT_EQ(LowerCaseAscii(""), "");
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        const std::string text(1, static_cast<char>(byte));
        // Capital and small ASCII letters lie 32 apart: 'A' is 65 and 'a' is 97. Other bytes must
        // come back unchanged, including those of multi-byte letters.
        const int expected = byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
        EXPECT_EQ(LowerCaseAscii(text), std::string(1, static_cast<char>(expected)));
    }
}

TEST(WordScannerTest, EqualIgnoringAsciiCaseFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(
        EqualIgnoringAsciiCase("\xC3\x89"
                               "cole",
                               "\xC3\x89"
                               "COLE"));
    // The second bytes, 0x89 and 0xA9, differ by 0x20, the same gap as between ASCII cases. A
    // comparison that ignored that bit without checking for a letter would take them as equal.
    EXPECT_FALSE(
        EqualIgnoringAsciiCase("\xC3\x89"
                               "cole",
                               "\xC3\xA9"
                               "cole"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("a@b", "a`b"));  // 0x40 and 0x60 differ only in one bit
    EXPECT_FALSE(EqualIgnoringAsciiCase("ab", "abc"));
    EXPECT_TRUE(EqualIgnoringAsciiCase("", ""));
}

TEST(WordCursorTest, NextStaysEmptyAtTheEnd) {
    WordCursor cursor("one, two", WordSeparators);
    EXPECT_EQ(cursor.Next(), "one");
    EXPECT_EQ(cursor.Next(), "two");
    EXPECT_EQ(cursor.Next(), "");
    // A second call past the end must neither wrap round to "one" nor read on.
    EXPECT_EQ(cursor.Next(), "");
}

TEST(WordCursorTest, SeekToMakesWordNTheNext) {
    const std::string text = "  alpha beta,gamma\r\ndelta ";
    // The text holds four words, so n = 5 also covers a seek past the last one, where both sides
    // are empty.
    for (std::uint64_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE("word " + std::to_string(n));
        WordCursor cursor("unrelated words here", WordSeparators);
        // Moves the cursor into its first text, so that SeekTo must drop the old position as well
        // as the old text.
        cursor.Next();
        cursor.SeekTo(text, n);
        EXPECT_EQ(cursor.Next(), NthWord(text, n, WordSeparators));
    }
    WordCursor at_zero(text, WordSeparators);
    at_zero.SeekTo(text, 0);
    EXPECT_EQ(at_zero.Next(), "");
}

TEST(WordCursorTest, SeekToKeepsTheSeparatorSet) {
    WordCursor cursor("x", WordSeparatorsWithDigits);
    // With digits as separators the words are "a", "b" and "c". Under the plain set word 2 would
    // be "c", so the first Next() tells which set is in use.
    cursor.SeekTo("a1b c", 2);
    EXPECT_EQ(cursor.Next(), "b");
    EXPECT_EQ(cursor.Next(), "c");
}

}  // namespace
}  // namespace quorvane
