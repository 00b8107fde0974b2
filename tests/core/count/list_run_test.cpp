// Tests of ListRun with WriteRunToGrid: counting, filters, Seek List matching, ranking, resuming.
#include "core/count/list_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/table/ranking.h"

namespace quorvane {
namespace {

const Grid::Row kHeader = {"Word", "Frequency", "Rank"};

const Collation& Root() {
    static const Collation root("");
    return root;
}

WordFilters Length(std::string min, std::string max) {
    return WordFilters{.length_on = true, .min_text = std::move(min), .max_text = std::move(max)};
}

WordFilters Vowels() {
    return WordFilters{.require_vowel = true};
}

// The counted words of a table by their last spelling, with their counts.
using Words = std::map<std::string, std::uint64_t>;

Words WordsOf(const WordTable& table) {
    Words words;
    for (std::size_t i = 0; i < table.End(); ++i) {
        if (!table.IsEntry(i))
            continue;
        std::string spelling(table.Length(i), '\0');
        table.Spell(i, spelling.data());
        words[spelling] = table.Count(i);
    }
    return words;
}

std::vector<Grid::Row> DataRows(const Grid& grid) {
    return std::vector<Grid::Row>(grid.Rows().begin() + 1, grid.Rows().end());
}

// True when the grid is cleared to its header row and holds `row_count` rows.
::testing::AssertionResult IsEmptyTable(const Grid& grid, std::size_t row_count) {
    if (grid.RowCount() != row_count) {
        return ::testing::AssertionFailure() << "row count " << grid.RowCount();
    }
    if (grid.RowAt(0) != kHeader)
        return ::testing::AssertionFailure() << "no header row";
    for (std::size_t row = 1; row < grid.RowCount(); ++row) {
        if (grid.RowAt(row) != Grid::Row{}) {
            return ::testing::AssertionFailure() << "row " << row << " is not empty";
        }
    }
    return ::testing::AssertionSuccess();
}

// A List run in one go, written into a fresh grid.
Grid ListAllWords(std::string_view text, const WordFilters& filters = {},
                  bool ignore_numbers = false) {
    ListRun run(ListMode::kAllWords, text, ignore_numbers);
    run.SetFilters(filters);
    EXPECT_TRUE(run.Advance(UINT64_MAX));
    Grid grid;
    WriteRunToGrid(grid, run, {}, Root());
    return grid;
}

Grid ListSeekList(std::string_view text, const std::vector<std::string>& seek_list) {
    ListRun run(ListMode::kOnlySeekList, text);
    EXPECT_TRUE(run.Advance(UINT64_MAX));
    Grid grid;
    WriteRunToGrid(grid, run, seek_list, Root());
    return grid;
}

// "w1 w2 ... wN " with each word once.
std::string DistinctWords(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "w" + std::to_string(i) + " ";
    return text;
}

TEST(ListRunTest, AllWordsRanksByCountThenReverseAlphabetically) {
    struct Row {
        const char* name;
        std::string text;
        WordFilters filters;
        bool ignore_numbers;
        std::vector<Grid::Row> rows;  // empty: the table is cleared to its header row
    };
    const std::vector<Row> rows = {
        {"equal counts in reverse order",
         "b a b c a",
         {},
         false,
         {{"b", "2", "1"}, {"a", "2", "2"}, {"c", "1", "3"}}},
        {"last spelling shown",
         "The cat saw the dog. THE END",
         {},
         false,
         {{"THE", "3", "1"},
          {"saw", "1", "2"},
          {"END", "1", "3"},
          {"dog", "1", "4"},
          {"cat", "1", "5"}}},
        {"only ASCII letters fold",
         "\xC3\x89"
         "cole \xC3\x89"
         "COLE \xC3\xA9"
         "cole",
         {},
         false,
         {{"\xC3\x89"
           "COLE",
           "2", "1"},
          {"\xC3\xA9"
           "cole",
           "1", "2"}}},
        {"alphabetical order ignores case",
         "apple Banana cherry",
         {},
         false,
         {{"cherry", "1", "1"}, {"Banana", "1", "2"}, {"apple", "1", "3"}}},
        {"a word sorts before the longer words it begins",
         "app apple ap",
         {},
         false,
         {{"apple", "1", "1"}, {"app", "1", "2"}, {"ap", "1", "3"}}},
        {"punctuation separates",
         "a,b,c",
         {},
         false,
         {{"c", "1", "1"}, {"b", "1", "2"}, {"a", "1", "3"}}},
        {"length 2 to 20 drops one-byte words",
         "I saw a cat",
         Length("2", "20"),
         false,
         {{"saw", "1", "1"}, {"cat", "1", "2"}}},
        {"length in bytes: \xC3\xA9t\xC3\xA9 is 5",
         "\xC3\xA9t\xC3\xA9",
         Length("4", "20"),
         false,
         {{"\xC3\xA9t\xC3\xA9", "1", "1"}}},
        {"length in bytes: too long for 4", "\xC3\xA9t\xC3\xA9", Length("1", "4"), false, {}},
        {"exact length",
         "one three five seven",
         Length("5", "5"),
         false,
         {{"three", "1", "1"}, {"seven", "1", "2"}}},
        {"signed limits",
         "ab abc abcd",
         Length("-7", "+3"),
         false,
         {{"abc", "1", "1"}, {"ab", "1", "2"}}},
        {"minimum above maximum lists nothing", "one two three", Length("5", "3"), false, {}},
        {"vowel filter", "rhythm psst hmm", Vowels(), false, {{"rhythm", "1", "1"}}},
        {"vowel filter with digits as separators",
         "rhythm2psst 3hmm",
         Vowels(),
         true,
         {{"rhythm", "1", "1"}}},
        {"length and vowels together",
         "a rhythm psst oh",
         WordFilters{.length_on = true, .min_text = "2", .max_text = "20", .require_vowel = true},
         false,
         {{"rhythm", "1", "1"}, {"oh", "1", "2"}}},
        {"numbers kept",
         "Room 101, floor 3b",
         {},
         false,
         {{"Room", "1", "1"}, {"floor", "1", "2"}, {"3b", "1", "3"}, {"101", "1", "4"}}},
        {"numbers ignored",
         "Room 101, floor 3b",
         {},
         true,
         {{"Room", "1", "1"}, {"floor", "1", "2"}, {"b", "1", "3"}}},
        {"separators only", "  ,;\r\n\t", {}, false, {}},
        {"digits only, ignored", "1 22 333", {}, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Grid grid = ListAllWords(row.text, row.filters, row.ignore_numbers);
        if (row.rows.empty()) {
            EXPECT_TRUE(IsEmptyTable(grid, Grid::kInitialRowCount));
            continue;
        }
        EXPECT_EQ(grid.RowAt(0), kHeader);
        EXPECT_EQ(DataRows(grid), row.rows);
    }
}

TEST(ListRunTest, EmptyResultClearsTheGridAndKeepsItsRowCount) {
    Grid grid;
    const std::string earlier_text = DistinctWords(299);
    ListRun earlier(ListMode::kAllWords, earlier_text);
    earlier.Advance(UINT64_MAX);
    WriteRunToGrid(grid, earlier, {}, Root());
    ASSERT_EQ(grid.RowCount(), 300u);

    ListRun blank(ListMode::kAllWords, "   ");
    blank.Advance(UINT64_MAX);
    WriteRunToGrid(grid, blank, {}, Root());
    EXPECT_TRUE(IsEmptyTable(grid, 300));
}

TEST(ListRunTest, LaterRunShrinksALongerTable) {
    Grid grid;
    const std::string earlier_text = DistinctWords(299);
    ListRun earlier(ListMode::kAllWords, earlier_text);
    earlier.Advance(UINT64_MAX);
    WriteRunToGrid(grid, earlier, {}, Root());
    ASSERT_EQ(grid.RowCount(), 300u);

    ListRun later(ListMode::kAllWords, "d c b a a");
    later.Advance(UINT64_MAX);
    WriteRunToGrid(grid, later, {}, Root());
    EXPECT_EQ(grid.RowCount(), 5u);
    EXPECT_EQ(grid.RowAt(0), kHeader);
    EXPECT_EQ(DataRows(grid),
              (std::vector<Grid::Row>{
                  {"a", "2", "1"}, {"d", "1", "2"}, {"c", "1", "3"}, {"b", "1", "4"}}));
}

TEST(ListRunTest, InvalidLengthLimitFailsOnlyWhenANewWordMeetsIt) {
    struct Row {
        const char* name;
        std::string text;
        WordFilters filters;
        const char* error;  // nullptr: the run completes
    };
    const std::vector<Row> rows = {
        {"letters as minimum", "one two", Length("abc", "20"), "\"abc\" is an invalid integer"},
        {"empty maximum", "one two", Length("2", ""), "\"\" is an invalid integer"},
        {"blank before the number", "one two", Length(" 2", "20"), "\" 2\" is an invalid integer"},
        {"both invalid: the minimum is read first", "one", Length("x", "y"),
         "\"x\" is an invalid integer"},
        {"length filter off", "one two", WordFilters{.min_text = "abc", .max_text = ""}, nullptr},
        {"no word in the text", " ,;. ", Length("abc", "20"), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListRun run(ListMode::kAllWords, row.text);
        run.SetFilters(row.filters);
        if (row.error == nullptr) {
            EXPECT_NO_THROW(run.Advance(UINT64_MAX));
            continue;
        }
        try {
            run.Advance(UINT64_MAX);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), row.error);
        }
    }
}

TEST(ListRunTest, InvalidLimitIsNotReadForAWordAlreadyCounted) {
    ListRun run(ListMode::kAllWords, "a a a b");
    ASSERT_FALSE(run.Advance(1));
    run.SetFilters(Length("abc", "20"));
    EXPECT_NO_THROW(run.Advance(2));
    EXPECT_THROW(run.Advance(1), Error);
}

TEST(ListRunTest, FiltersChangedBetweenSlicesApplyToTheNextNewWords) {
    // The first two "ab" fail the filter and are not counted; the later one is tested again.
    ListRun run(ListMode::kAllWords, "ab ab abc ab");
    run.SetFilters(Length("3", "20"));
    ASSERT_FALSE(run.Advance(2));
    EXPECT_EQ(run.Table().Size(), 0u);
    run.SetFilters({});
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"abc", 1}, {"ab", 1}}));
}

TEST(ListRunTest, CountedWordIsCountedAgainWhateverTheFilters) {
    ListRun run(ListMode::kAllWords, "abc ABC abc");
    ASSERT_FALSE(run.Advance(1));
    run.SetFilters(
        WordFilters{.length_on = true, .min_text = "5", .max_text = "9", .require_vowel = true});
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"abc", 3}}));
}

TEST(ListRunTest, SlicesGiveTheSameResultAsOneGo) {
    std::string text;
    const std::vector<std::string> vocabulary = {
        "Alpha", "beta", "GAMMA", "alpha", "delta,", "Beta.", "x1y", "\xC3\xA9t\xC3\xA9", "42"};
    for (std::size_t i = 0; i < 5000; ++i)
        text += vocabulary[(i * i + 3 * i) % 9] + " ";

    ListRun whole(ListMode::kAllWords, text);
    ASSERT_TRUE(whole.Advance(UINT64_MAX));
    Grid expected;
    WriteRunToGrid(expected, whole, {}, Root());

    for (std::uint64_t slice : {1u, 2u, 3u, 7u, 4999u, 5000u, 5001u}) {
        SCOPED_TRACE("slices of " + std::to_string(slice));
        ListRun run(ListMode::kAllWords, text);
        std::uint64_t calls = 0;
        while (!run.Advance(slice))
            ++calls;
        EXPECT_EQ(calls, 5000 / slice);
        EXPECT_EQ(run.WordsExamined(), whole.WordsExamined());
        EXPECT_EQ(WordsOf(run.Table()), WordsOf(whole.Table()));
        Grid grid;
        WriteRunToGrid(grid, run, {}, Root());
        EXPECT_EQ(grid.Rows(), expected.Rows());
    }
}

TEST(ListRunTest, AdvanceUntilAPassedDeadlineStillMakesProgress) {
    const std::string text = DistinctWords(20000);
    ListRun run(ListMode::kAllWords, text);
    const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::uint64_t previous = 0;
    while (!run.AdvanceUntil(past)) {
        ASSERT_GT(run.WordsExamined(), previous);
        previous = run.WordsExamined();
    }
    EXPECT_EQ(run.Table().Size(), 20000u);
    EXPECT_EQ(run.WordsExamined(), 20001u);
}

TEST(ListRunTest, WordsExaminedIncludesTheLastEmptyExtraction) {
    ListRun run(ListMode::kAllWords, "a,b,c");
    EXPECT_FALSE(run.Advance(2));
    EXPECT_EQ(run.WordsExamined(), 2u);
    EXPECT_FALSE(run.Finished());
    EXPECT_TRUE(run.Advance(5));
    EXPECT_EQ(run.WordsExamined(), 4u);
    EXPECT_TRUE(run.Advance(5));
    EXPECT_EQ(run.WordsExamined(), 4u);

    ListRun empty(ListMode::kAllWords, "");
    EXPECT_TRUE(empty.Advance(1));
    EXPECT_EQ(empty.WordsExamined(), 1u);
}

TEST(ListRunTest, TextChangedContinuesWithTheNextWordNumberOfTheNewText) {
    const std::string first = "one two three four";
    const std::string second = "alpha beta gamma, delta epsilon";
    ListRun run(ListMode::kAllWords, first);
    ASSERT_FALSE(run.Advance(2));
    run.TextChanged(second);
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(WordsOf(run.Table()),
              (Words{{"one", 1}, {"two", 1}, {"gamma", 1}, {"delta", 1}, {"epsilon", 1}}));
    EXPECT_EQ(run.WordsExamined(), 6u);
}

TEST(ListRunTest, TextChangedToAShorterTextEndsTheRun) {
    const std::string first = "one two three four";
    const std::string second = "one";
    ListRun run(ListMode::kAllWords, first);
    ASSERT_FALSE(run.Advance(3));
    run.TextChanged(second);
    EXPECT_TRUE(run.Advance(1));
    EXPECT_EQ(run.Table().Size(), 3u);
}

TEST(ListRunTest, TextChangedKeepsDigitsAsSeparators) {
    const std::string first = "x y";
    const std::string second = "a1b2c d";
    ListRun run(ListMode::kAllWords, first, /*ignore_numbers=*/true);
    ASSERT_FALSE(run.Advance(1));
    run.TextChanged(second);
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"x", 1}, {"b", 1}, {"c", 1}, {"d", 1}}));
}

TEST(ListRunTest, StoppedRunWritesARankedPartialTable) {
    ListRun run(ListMode::kAllWords, "one two one three four five one");
    ASSERT_FALSE(run.Advance(4));
    Grid grid;
    WriteRunToGrid(grid, run, {}, Root());
    EXPECT_EQ(grid.RowCount(), 4u);
    EXPECT_EQ(DataRows(grid),
              (std::vector<Grid::Row>{{"one", "2", "1"}, {"two", "1", "2"}, {"three", "1", "3"}}));
}

// A text of several parts: "w0 w1 ... " cycling through `distinct` words, `count` in all.
std::string CycledWords(int count, int distinct) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "w" + std::to_string(i % distinct) + (i % 16 == 15 ? "\r\n" : " ");
    return text;
}

// Counting in parts as the window does: each part committed or, on `discard(part number)`,
// dropped and counted again; the result is that of counting in one go.
TEST(ListRunTest, PartsCommittedOrDroppedAndRecountedGiveTheSameResultAsOneGo) {
    const std::string text = CycledWords(700'000, 90'000) + "tail";
    ListRun whole(ListMode::kAllWords, text);
    ASSERT_TRUE(whole.Advance(UINT64_MAX));
    Grid expected;
    WriteRunToGrid(expected, whole, {}, Root());

    const std::vector<std::pair<const char*, std::function<bool(int)>>> plans = {
        {"every part committed", [](int) { return false; }},
        {"every other part dropped first", [](int part) { return part % 2 == 0; }},
    };
    for (const auto& [name, drop] : plans) {
        SCOPED_TRACE(name);
        ListRun run(ListMode::kAllWords, text);
        int parts = 0;
        bool dropped = false;
        while (!run.Finished()) {
            const std::uint64_t before = run.WordsExamined();
            run.CountPart();
            ASSERT_TRUE(run.HasPart());
            EXPECT_EQ(run.WordsExamined(), before);  // nothing counted before the commit
            if (!dropped && drop(parts)) {
                run.DiscardPart();
                dropped = true;
                continue;
            }
            dropped = false;
            const std::uint64_t part_words = run.PartWords();
            run.CommitPart();
            EXPECT_EQ(run.WordsExamined(), before + part_words);
            ++parts;
        }
        EXPECT_GT(parts, 3);
        EXPECT_EQ(run.WordsExamined(), whole.WordsExamined());
        Grid grid;
        WriteRunToGrid(grid, run, {}, Root());
        EXPECT_EQ(grid.Rows(), expected.Rows());
    }
}

// The window adds each part while it counts the next: the result is that of counting in one go,
// with words or phrases, with filters or without, the last spelling of each item included.
TEST(ListRunTest, PartsAddedWhileTheNextIsCountedGiveTheSameResultAsOneGo) {
    std::string text;
    for (long long i = 0; i < 800'000; ++i) {
        text += (i % 7 == 0 ? "W" : "w") + std::to_string(i * 7919 % 50'000);
        text += i % 13 == 12 ? ". " : " ";
    }
    struct Case {
        const char* name;
        unsigned phrase_words;
        WordFilters filters;
    };
    const Case cases[] = {
        {"words", 1, WordFilters{}},
        {"pairs", 2, WordFilters{}},
        {"triples of words of 2 to 5 bytes", 3,
         WordFilters{.length_on = true, .min_text = "2", .max_text = "5"}},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        const ListRunSettings settings{
            .ignore_numbers = false, .phrase_words = test_case.phrase_words, .stop_list = {}};
        ListRun whole(ListMode::kAllWords, text, settings);
        whole.SetFilters(test_case.filters);
        ASSERT_TRUE(whole.Advance(UINT64_MAX));
        Grid expected;
        WriteRunToGrid(expected, whole, {}, Root());

        ListRun run(ListMode::kAllWords, text, settings);
        run.SetFilters(test_case.filters);
        run.CountPart();
        int parts = 1;
        while (!run.PartEndsText()) {
            const std::uint64_t examined = run.WordsExamined() + run.PartWords();
            run.CommitPartAndCountNext();
            ASSERT_TRUE(run.HasPart());
            EXPECT_EQ(run.WordsExamined(), examined);
            ++parts;
        }
        run.CommitPart();
        ASSERT_TRUE(run.Finished());
        EXPECT_GT(parts, 3);
        EXPECT_EQ(run.WordsExamined(), whole.WordsExamined());
        Grid grid;
        WriteRunToGrid(grid, run, {}, Root());
        EXPECT_EQ(grid.Rows(), expected.Rows());
    }
}

// What the window does when the text is edited while a part is counted: the part is dropped and
// the run goes on at the next word number of the new text.
TEST(ListRunTest, PartDroppedForANewTextLeavesOnlyTheCommittedWords) {
    const std::string old_text = CycledWords(400'000, 1);  // "w0" throughout
    std::string new_text;
    for (int i = 0; i < 400'000; ++i)
        new_text += "new ";
    ListRun run(ListMode::kAllWords, old_text);
    run.CountPart();
    run.CommitPart();
    const std::uint64_t committed = run.WordsExamined();
    ASSERT_GT(committed, 0u);
    run.CountPart();
    run.DiscardPart();
    run.TextChanged(new_text);
    while (!run.Finished()) {
        run.CountPart();
        run.CommitPart();
    }
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"w0", committed}, {"new", 400'000 - committed}}));
}

// Filters decide about a part's new words when it is committed, as they stand then.
TEST(ListRunTest, FiltersSetBeforeACommitDecideThePartsNewWords) {
    const std::string text = "ab ab abc ab abcd";
    ListRun run(ListMode::kAllWords, text);
    run.CountPart();
    ASSERT_TRUE(run.PartEndsText());
    run.SetFilters(Length("3", "3"));
    run.CommitPart();
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.WordsExamined(), 6u);
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"abc", 1}}));

    ListRun invalid(ListMode::kAllWords, text);
    invalid.CountPart();
    invalid.SetFilters(Length("x", "3"));
    EXPECT_THROW(invalid.CommitPart(), Error);
}

TEST(ListRunTest, CountsEveryWordBeyond65535) {
    std::string text;
    for (int i = 0; i < 65535; ++i)
        text += "a ";
    text += "zebra zebra Zebra";
    ListRun run(ListMode::kAllWords, text);
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(run.WordsExamined(), 65539u);
    Grid grid;
    WriteRunToGrid(grid, run, {}, Root());
    EXPECT_EQ(DataRows(grid), (std::vector<Grid::Row>{{"a", "65535", "1"}, {"Zebra", "3", "2"}}));
}

TEST(ListRunTest, TiesFollowTheCollationGiven) {
    // Swedish puts "ä" after "z"; the root order puts it with "a".
    const std::string text = "zebra \xC3\xA4rlig";
    ListRun run(ListMode::kAllWords, text);
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    Grid root_grid;
    WriteRunToGrid(root_grid, run, {}, Root());
    EXPECT_EQ(DataRows(root_grid),
              (std::vector<Grid::Row>{{"zebra", "1", "1"}, {"\xC3\xA4rlig", "1", "2"}}));
    Grid swedish_grid;
    WriteRunToGrid(swedish_grid, run, {}, Collation("sv_SE.UTF-8"));
    EXPECT_EQ(DataRows(swedish_grid),
              (std::vector<Grid::Row>{{"\xC3\xA4rlig", "1", "1"}, {"zebra", "1", "2"}}));
}

TEST(WriteRankingToGridTest, WritesSixtyFourBitCounts) {
    WordTable table;
    table.Add("small", 7, 0);
    table.Add("big", 5'000'000'000, 1);
    Grid grid;
    WriteRankingToGrid(grid, Ranking(table, WordFilter{}, Root()));
    EXPECT_EQ(grid.RowCount(), 3u);
    EXPECT_EQ(DataRows(grid),
              (std::vector<Grid::Row>{{"big", "5000000000", "1"}, {"small", "7", "2"}}));
}

TEST(ListRunTest, SeekListReportsMatchingWordsOnly) {
    const std::string text = "The cat saw the dog. THE END";
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> seek_list;
        std::vector<Grid::Row> rows;  // empty: the table is cleared to its header row
    };
    const std::vector<Row> rows = {
        {"words found and not found",
         text,
         {"The", "dog", "zebra"},
         {{"THE", "3", "1"}, {"dog", "1", "2"}}},
        {"one word listed twice", text, {"the", "The"}, {{"THE", "3", "1"}, {"THE", "3", "2"}}},
        {"ties in reverse alphabetical order",
         text,
         {"cat", "saw", "END"},
         {{"saw", "1", "1"}, {"END", "1", "2"}, {"cat", "1", "3"}}},
        {"items that hold no single word never match",
         text,
         {"", " ", "the cat", "dog.", "THE ", "\tEND"},
         {}},
        {"empty Seek List", text, {}, {}},
        {"accented capital matches itself only",
         "\xC3\x89"
         "cole \xC3\x89"
         "COLE \xC3\xA9"
         "cole",
         {"\xC3\x89"
          "cole"},
         {{"\xC3\x89"
           "COLE",
           "2", "1"}}},
        {"accented small letter matches itself only",
         "\xC3\x89"
         "cole \xC3\x89"
         "COLE \xC3\xA9"
         "cole",
         {"\xC3\xA9"
          "COLE"},
         {{"\xC3\xA9"
           "cole",
           "1", "1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Grid grid = ListSeekList(row.text, row.seek_list);
        if (row.rows.empty()) {
            EXPECT_TRUE(IsEmptyTable(grid, Grid::kInitialRowCount));
            continue;
        }
        EXPECT_EQ(grid.RowAt(0), kHeader);
        EXPECT_EQ(DataRows(grid), row.rows);
    }
}

TEST(ListRunTest, SeekListModeCountsEveryWordWithoutFilters) {
    ListRun run(ListMode::kOnlySeekList, "abc123 x psst abc123", /*ignore_numbers=*/true);
    run.SetFilters(
        WordFilters{.length_on = true, .min_text = "bad", .max_text = "9", .require_vowel = true});
    ASSERT_TRUE(run.Advance(UINT64_MAX));
    EXPECT_EQ(WordsOf(run.Table()), (Words{{"abc123", 2}, {"x", 1}, {"psst", 1}}));
    Grid grid;
    WriteRunToGrid(grid, run, std::vector<std::string>{"ABC123", "psst"}, Root());
    EXPECT_EQ(DataRows(grid), (std::vector<Grid::Row>{{"abc123", "2", "1"}, {"psst", "1", "2"}}));
}

}  // namespace
}  // namespace quorvane
