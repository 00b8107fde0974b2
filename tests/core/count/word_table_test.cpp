// Tests of the word table: ASCII-case-insensitive counting and look-up, last spelling, merging.
#include "core/count/word_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/count/chunked_count.h"
#include "core/text/chunk_scanner.h"

namespace quorvane {
namespace {

struct Word {
    std::string spelling;
    std::uint64_t count;
    friend bool operator==(const Word&, const Word&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Word& word) {
        return out << '"' << word.spelling << "\" x" << word.count;
    }
};

// The table as a map from folded word to last spelling and count, whatever the entry numbers.
std::map<std::string, Word> Contents(const WordTable& table) {
    std::map<std::string, Word> contents;
    for (std::size_t i = 0; i < table.End(); ++i) {
        if (!table.IsEntry(i))
            continue;
        std::string spelling(table.Length(i), '\0');
        table.Spell(i, spelling.data());
        contents[std::string(table.FoldedKey(i))] = Word{spelling, table.Count(i)};
    }
    return contents;
}

// Counts `text` from `base` as a chunk followed by padding that would read as a word.
ChunkCount Count(WordTable& table, std::string_view text, TextPosition base = 0,
                 Separators separators = Separators::kStandard) {
    std::string padded(text);
    padded.append(kChunkPadding, 'x');
    return table.CountChunk(std::string_view(padded).substr(0, text.size()), base, separators);
}

std::map<std::string, Word> CountText(std::string_view text,
                                      Separators separators = Separators::kStandard) {
    WordTable table;
    Count(table, text, 0, separators);
    return Contents(table);
}

std::string FlipCase(std::string word) {
    for (char& c : word) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return word;
}

TEST(WordTableTest, CountsEachWordWithItsLastSpelling) {
    WordTable table;
    const ChunkCount counted = Count(table, "The cat saw the dog. THE END");
    EXPECT_EQ(counted.words, 7u);
    const std::map<std::string, Word> expected = {{"the", {"THE", 3}},
                                                  {"cat", {"cat", 1}},
                                                  {"saw", {"saw", 1}},
                                                  {"dog", {"dog", 1}},
                                                  {"end", {"END", 1}}};
    EXPECT_EQ(Contents(table), expected);
    EXPECT_EQ(table.Size(), 5u);
}

TEST(WordTableTest, FoldsOnlyAsciiLetters) {
    // "École" and "ÉCOLE" differ only in ASCII letters; "école" differs in the accented letter.
    const auto contents = CountText(
        "\xC3\x89"
        "cole \xC3\x89"
        "COLE \xC3\xA9"
        "cole Stra\xC3\x9F"
        "e STRASSE");
    const std::map<std::string, Word> expected = {{"\xC3\x89"
                                                   "cole",
                                                   {"\xC3\x89"
                                                    "COLE",
                                                    2}},
                                                  {"\xC3\xA9"
                                                   "cole",
                                                   {"\xC3\xA9"
                                                    "cole",
                                                    1}},
                                                  {"stra\xC3\x9F"
                                                   "e",
                                                   {"Stra\xC3\x9F"
                                                    "e",
                                                    1}},
                                                  {"strasse", {"STRASSE", 1}}};
    EXPECT_EQ(contents, expected);
}

TEST(WordTableTest, TellsApartBytesThatOnlyLookLikeCaseVariants) {
    // Each pair differs in bit 0x20 of a byte that is no ASCII letter (some of them separators
    // in a text: the words are added as they stand).
    const std::vector<std::vector<std::string>> pairs = {
        {"a@b", "a`b"},
        {"x[y", "x{y"},
        {"\xC3\x81", "\xC3\xA1"},
        {"long-word@twelve", "long-word`twelve"},
        {"seventeen-bytes@x", "seventeen-bytes`x"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        WordTable table;
        table.Add(pair[0], 1, 0);
        table.Add(pair[1], 1, 1);
        EXPECT_EQ(table.Size(), 2u);
    }
}

// Words around the 16 bytes held in a slot and much longer ones, each spelled three ways.
TEST(WordTableTest, CountsWordsOfEveryLength) {
    // A longer word's slot holds its length below 65535 bytes; from there on it is read apart.
    for (std::size_t length : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 200u, 65534u,
                               65535u, 65536u, 70000u}) {
        SCOPED_TRACE(length);
        std::string lower;
        for (std::size_t i = 0; i < length; ++i)
            lower += static_cast<char>('a' + i % 26);
        const std::string upper = FlipCase(lower);
        std::string mixed = lower;
        mixed[length / 2] = static_cast<char>(mixed[length / 2] - 32);
        const auto contents = CountText(lower + " " + upper + "," + mixed + "\n" + lower + "x");
        ASSERT_EQ(contents.size(), 2u);
        EXPECT_EQ(contents.at(lower), (Word{mixed, 3}));
        EXPECT_EQ(contents.at(lower + "x"), (Word{lower + "x", 1}));
    }
}

TEST(WordTableTest, FindsWordsOfEveryLengthInAnyCase) {
    const std::vector<std::string> words = {
        "a",
        "seven77",
        "eightby8",
        "nineBytes",
        "internationalization",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijklmnopqrstuvwxyz"};
    std::string text;
    for (const std::string& word : words)
        text += word + " ";
    WordTable table;
    Count(table, text);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        const std::optional<std::size_t> entry = table.Find(FlipCase(word));
        ASSERT_TRUE(entry.has_value());
        std::string spelling(table.Length(*entry), '\0');
        table.Spell(*entry, spelling.data());
        EXPECT_EQ(spelling, word);
        EXPECT_FALSE(table.Find(word + "x").has_value());
        EXPECT_FALSE(table.Find(word.substr(1)).has_value());
    }
    EXPECT_FALSE(table.Find("").has_value());
    EXPECT_FALSE(table.Find("a seven77").has_value());  // no single word
}

TEST(WordTableTest, FindChangesNothing) {
    WordTable table;
    Count(table, "one");
    EXPECT_FALSE(table.Find("two").has_value());
    EXPECT_EQ(Contents(table), (std::map<std::string, Word>{{"one", {"one", 1}}}));
}

// Short words, and longer ones whose slots the table finds from the hash kept in their entries
// as it grows and merges.
TEST(WordTableTest, ManyDistinctWordsKeepTheirOwnCounts) {
    for (const std::string tail : {"", "-with-a-longer-tail"}) {
        SCOPED_TRACE(tail);
        std::string halves[2];
        for (int round = 1; round <= 3; ++round) {
            for (int i = 0; i < 20000; ++i) {
                if (i % 3 < round)
                    halves[i % 2] += "w" + std::to_string(i) + tail + " ";
            }
        }
        WordTable whole;
        Count(whole, halves[0] + halves[1]);
        WordTable merged;
        Count(merged, halves[0]);
        WordTable other;
        Count(other, halves[1], halves[0].size());
        merged.MergeFrom(other);
        for (const WordTable* table : {&whole, &merged}) {
            ASSERT_EQ(table->Size(), 20000u);
            for (int i = 0; i < 20000; ++i) {
                const std::optional<std::size_t> entry =
                    table->Find("W" + std::to_string(i) + tail);
                ASSERT_TRUE(entry.has_value()) << i;
                ASSERT_EQ(table->Count(*entry), static_cast<std::uint64_t>(3 - i % 3)) << i;
            }
        }
    }
}

// Text from the window may hold bytes that UTF-8 from a file never does: NUL and 0xFF. They are
// word bytes like any other, and a word holding one is not the word without it.
TEST(WordTableTest, CountsWordsWithNulAndFFBytes) {
    const std::string nul(1, '\0');
    const std::string text = "ab a" + nul + " A" + nul + " abc\xFF" + "defghijklm\xFF p";
    const std::map<std::string, Word> expected = {{"ab", {"ab", 1}},
                                                  {"a" + nul, {"A" + nul, 2}},
                                                  {"abc\xFF"
                                                   "defghijklm\xFF",
                                                   {"abc\xFF"
                                                    "defghijklm\xFF",
                                                    1}},
                                                  {"p", {"p", 1}}};
    EXPECT_EQ(CountText(text), expected);
    // 0xFF at every byte of words around the 16 bytes a slot holds.
    for (std::size_t length : {9u, 16u, 17u}) {
        for (std::size_t at = 0; at + 1 < length; ++at) {
            SCOPED_TRACE(testing::Message() << "length " << length << " at " << at);
            std::string word(length, 'q');
            word[at] = '\xFF';
            const auto contents =
                CountText(word.substr(0, at + 1) + " " + word + " " + FlipCase(word));
            EXPECT_EQ(contents.size(), 2u);
            EXPECT_EQ(contents.at(word), (Word{FlipCase(word), 2}));
        }
    }
}

TEST(WordTableTest, CountChunkTellsWordsAndTheFirstNonAsciiByte) {
    WordTable table;
    const ChunkCount ascii = Count(table, "  one, two  ");
    EXPECT_EQ(ascii.words, 2u);
    EXPECT_EQ(ascii.first_non_ascii, 12u);
    const ChunkCount accented = Count(table, std::string(70, 'a') + " caf\xC3\xA9 x");
    EXPECT_EQ(accented.words, 3u);
    EXPECT_EQ(accented.first_non_ascii, 74u);
    EXPECT_EQ(Count(table, "").words, 0u);
    EXPECT_EQ(Count(table, " ;, ").words, 0u);
}

TEST(WordTableTest, CountsAnEmptyChunkFromABufferThatNeverGrew) {
    ChunkBuffer buffer;
    buffer.Resize(0);
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Data()[0], '\0');  // its padding is readable from the start
    WordTable table;
    table.CountChunk(buffer.View(), 0, Separators::kStandard);
    EXPECT_EQ(table.Size(), 0u);
}

TEST(WordTableTest, CountsDigitsAsSeparatorsUnderTheirRule) {
    EXPECT_EQ(CountText("Room 101, floor 3b", Separators::kWithDigits),
              (std::map<std::string, Word>{
                  {"room", {"Room", 1}}, {"floor", {"floor", 1}}, {"b", {"b", 1}}}));
    EXPECT_EQ(CountText("3b 3B", Separators::kStandard),
              (std::map<std::string, Word>{{"3b", {"3B", 2}}}));
}

TEST(WordTableTest, AddKeepsTheSpellingOfTheHighestPosition) {
    WordTable table;
    table.Add("Later", 2, 50);
    table.Add("LATER", 3, 10);
    table.Add(std::string(20, 'Q'), 1, 7);
    table.Add(std::string(20, 'q'), 1, 9);
    table.Add("", 5, 100);       // nothing
    table.Add("later", 0, 100);  // nothing
    const auto contents = Contents(table);
    EXPECT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents.at("later"), (Word{"Later", 5}));
    EXPECT_EQ(contents.at(std::string(20, 'q')), (Word{std::string(20, 'q'), 2}));
    EXPECT_EQ(table.LastPosition(*table.Find("LATER")), 50u);
}

// Words i to end - 1, short and longer ones, some spelled in capitals, each (i % 3) + 1 times.
std::string ManyWords(int begin, int end, bool capitals) {
    std::string text;
    for (int i = begin; i < end; ++i) {
        std::string word = "w" + std::to_string(i);
        if (i % 4 == 0)
            word += "-a-longer-word-with-a-tail";
        if (i % 5000 == 7)
            word += std::string(20000 + i % 3, 'z');  // its record claims its own room
        if (capitals && i % 2 == 0)
            word = FlipCase(word);
        for (int n = 0; n <= i % 3; ++n)
            text += word + (n % 2 ? "\n" : " ");
    }
    return text;
}

// Every word of `expected` is in `table` with the same count, last position and spelling, and
// the table holds no other.
void ExpectSameWords(const WordTable& table, const WordTable& expected) {
    ASSERT_EQ(table.Size(), expected.Size());
    for (std::size_t i = 0; i < expected.End(); ++i) {
        if (!expected.IsEntry(i))
            continue;
        const std::optional<std::size_t> entry = table.Find(expected.FoldedKey(i));
        ASSERT_TRUE(entry.has_value()) << expected.FoldedKey(i);
        ASSERT_EQ(table.Count(*entry), expected.Count(i)) << expected.FoldedKey(i);
        ASSERT_EQ(table.LastPosition(*entry), expected.LastPosition(i)) << expected.FoldedKey(i);
        std::string spelled(table.Length(*entry), '\0');
        table.Spell(*entry, spelled.data());
        std::string expected_spelled(expected.Length(i), '\0');
        expected.Spell(i, expected_spelled.data());
        ASSERT_EQ(spelled, expected_spelled);
    }
}

// Large tables are merged on several threads: the parts of the slots where words land across a
// part's end, the room of longer words, and a table that grows before the merge or not, each
// give the table that a merge on one thread gives.
TEST(WordTableTest, MergesOnSeveralThreadsAsOnOne) {
    struct Case {
        const char* name;
        int into_begin, into_end;    // the words of the table merged into
        int other_begin, other_end;  // those of the other
    };
    for (const Case& c : {Case{"a small table takes a large one", 0, 300, 0, 60000},
                          Case{"half the words are new", 0, 50000, 25000, 75000},
                          Case{"few words are new", 0, 60000, 1000, 50000},
                          Case{"a full table grows first", 0, 49000, 24500, 73500}}) {
        for (unsigned threads : {2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            // The other table's spellings of the shared words are the later ones.
            auto make = [&] {
                WordTable into;
                Count(into, ManyWords(c.into_begin, c.into_end, false), 0);
                return into;
            };
            WordTable other;
            Count(other, ManyWords(c.other_begin, c.other_end, true), 1u << 30);
            WordTable one = make();
            one.MergeFrom(other);
            WordTable several = make();
            several.MergeFrom(other, threads);
            ExpectSameWords(several, one);
        }
    }
}

TEST(WordTableTest, MergeWithAdmitTakesOnlyAdmittedNewWords) {
    WordTable run;
    Count(run, "keep", 0);
    WordTable slice;
    Count(slice, "KEEP new longer-new-word-here x", 10);
    std::vector<std::string> asked;
    run.MergeFrom(slice, [&](std::string_view word) {
        asked.emplace_back(word);
        return word.size() > 3;
    });
    std::sort(asked.begin(), asked.end());
    // A word the table holds is merged without asking.
    EXPECT_EQ(asked, (std::vector<std::string>{"longer-new-word-here", "new", "x"}));
    EXPECT_EQ(Contents(run),
              (std::map<std::string, Word>{{"keep", {"KEEP", 2}},
                                           {"longer-new-word-here", {"longer-new-word-here", 1}}}));
}

TEST(WordTableTest, ClearEmptiesTheTableForNewWords) {
    WordTable table;
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "word" + std::to_string(i) + std::string(i % 30, 'y') + " ";
    Count(table, many);
    ASSERT_EQ(table.Size(), 5000u);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_FALSE(table.Find("word1").has_value());
    Count(table, "word1 " + std::string(40, 'z'));
    EXPECT_EQ(Contents(table),
              (std::map<std::string, Word>{{"word1", {"word1", 1}},
                                           {std::string(40, 'z'), {std::string(40, 'z'), 1}}}));
}

TEST(WordTableTest, AccessorsRejectNumbersThatAreNoEntry) {
    WordTable table;
    Count(table, "one");
    const std::size_t entry = *table.Find("one");
    const std::size_t other = entry == 0 ? 1 : 0;
    EXPECT_FALSE(table.IsEntry(other));
    EXPECT_FALSE(table.IsEntry(table.End()));
    EXPECT_THROW(table.Count(other), std::out_of_range);
    EXPECT_THROW(table.FoldedKey(table.End()), std::out_of_range);
}

TEST(WordTableTest, RefusesACountBeyondFortyEightBits) {
    WordTable table;
    table.Add("many", (std::uint64_t{1} << 48) - 1, 0);
    EXPECT_THROW(table.Add("MANY", 1, 1), std::overflow_error);
    EXPECT_THROW(table.Add("other", std::uint64_t{1} << 48, 1), std::overflow_error);
}

}  // namespace
}  // namespace quorvane
