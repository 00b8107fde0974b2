// Tests of WordCounts: ASCII-case-insensitive look-up, last spelling, order of first occurrence.
#include "core/count/word_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// Counts `words` the way a List run does, without filters.
WordCounts CountAll(const std::vector<std::string>& words) {
    WordCounts counts;
    for (const std::string& word : words) {
        if (!counts.CountAgain(word))
            counts.Add(word);
    }
    return counts;
}

TEST(WordCountsTest, KeepsFirstOccurrenceOrderAndLastSpelling) {
    WordCounts counts = CountAll({"The", "cat", "saw", "the", "dog", "THE", "END"});
    const std::vector<WordCount> expected = {
        {"THE", 3}, {"cat", 1}, {"saw", 1}, {"dog", 1}, {"END", 1}};
    EXPECT_EQ(counts.Entries(), expected);
}

TEST(WordCountsTest, FoldsOnlyAsciiLetters) {
    // "École" and "ÉCOLE" differ only in ASCII letters; "école" differs in the accented letter.
    WordCounts counts =
        CountAll({"\xC3\x89"
                  "cole",
                  "\xC3\x89"
                  "COLE",
                  "\xC3\xA9"
                  "cole"});
    const std::vector<WordCount> expected = {{"\xC3\x89"
                                              "COLE",
                                              2},
                                             {"\xC3\xA9"
                                              "cole",
                                              1}};
    EXPECT_EQ(counts.Entries(), expected);
}

TEST(WordCountsTest, TellsApartBytesThatOnlyLookLikeCaseVariants) {
    // Each pair differs in bit 0x20 of a byte that is no ASCII letter.
    const std::vector<std::vector<std::string>> pairs = {{"a@b", "a`b"},
                                                         {"x[y", "x{y"},
                                                         {"\xC3\x81", "\xC3\xA1"},
                                                         {"long-word@twelve", "long-word`twelve"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        WordCounts counts = CountAll(pair);
        EXPECT_EQ(counts.Size(), 2u);
    }
}

TEST(WordCountsTest, FindsWordsOfEveryLengthInAnyCase) {
    // Words longer than eight bytes are hashed in pieces: the case of each piece must be folded.
    const std::vector<std::string> words = {
        "a",
        "seven77",
        "eightby8",
        "nineBytes",
        "internationalization",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijklmnopqrstuvwxyz"};
    WordCounts counts = CountAll(words);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        std::string flipped = word;
        for (char& c : flipped) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            } else if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
        }
        const WordCount* entry = counts.Find(flipped);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->word, word);
        EXPECT_EQ(counts.Find(word + "x"), nullptr);
    }
}

TEST(WordCountsTest, CountAgainChangesNothingForAnUnknownWord) {
    WordCounts counts = CountAll({"one"});
    EXPECT_FALSE(counts.CountAgain("two"));
    EXPECT_EQ(counts.Find("two"), nullptr);
    EXPECT_EQ(counts.Entries(), (std::vector<WordCount>{{"one", 1}}));
}

TEST(WordCountsTest, ManyDistinctWordsKeepTheirOwnCounts) {
    std::vector<std::string> words;
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 20000; ++i) {
            if (i % 3 < round)
                words.push_back("w" + std::to_string(i));
        }
    }
    WordCounts counts = CountAll(words);
    ASSERT_EQ(counts.Size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        const WordCount* entry = counts.Find("W" + std::to_string(i));
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_EQ(entry->count, static_cast<std::uint64_t>(3 - i % 3)) << i;
    }
    // First occurrences: the multiples of 3 (6,667 of them) came in the first round.
    EXPECT_EQ(counts.Entries()[0].word, "w0");
    EXPECT_EQ(counts.Entries()[6666].word, "w19998");
    EXPECT_EQ(counts.Entries()[6667].word, "w1");
}

}  // namespace
}  // namespace quorvane
