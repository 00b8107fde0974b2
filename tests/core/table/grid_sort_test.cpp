// Tests of the numeric and the alphabetical row sort of the results table.
#include "core/table/grid_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error.h"

namespace quorvane {
namespace {

const Grid::Row kHeader = {"Word", "Frequency", "Rank"};

// A grid holding the header row and then `rows`.
Grid GridOf(const std::vector<Grid::Row>& rows) {
    Grid grid(rows.size() + 1);
    grid.Rows()[0] = kHeader;
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid.Rows()[i + 1] = rows[i];
    return grid;
}

std::vector<Grid::Row> DataRows(const Grid& grid) {
    return std::vector<Grid::Row>(grid.Rows().begin() + 1, grid.Rows().end());
}

const Collation& Root() {
    static const Collation root("");
    return root;
}

// The table of a List run over "b a b c a d": ranked, ties in reverse alphabetical order.
Grid ListedTable() {
    return GridOf({{"b", "2", "1"}, {"a", "2", "2"}, {"d", "1", "3"}, {"c", "1", "4"}});
}

TEST(SortGridByNumberTest, SortsAscendingAndKeepsEqualKeysInOrder) {
    Grid grid = ListedTable();
    SortGridByNumber(grid, 1);
    EXPECT_EQ(grid.RowAt(0), kHeader);
    EXPECT_EQ(DataRows(grid),
              (std::vector<Grid::Row>{
                  {"d", "1", "3"}, {"c", "1", "4"}, {"b", "2", "1"}, {"a", "2", "2"}}));
    SortGridByNumber(grid, 2);
    EXPECT_EQ(grid.Rows(), ListedTable().Rows());
}

TEST(SortGridByNumberTest, ManyEqualKeysKeepTheirOrder) {
    // Enough rows for any sort to leave its small-input path.
    std::vector<Grid::Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back({"w" + std::to_string(i), std::to_string((i * 7) % 3), ""});
    }
    Grid grid = GridOf(rows);
    SortGridByNumber(grid, 1);
    std::vector<Grid::Row> expected;
    for (const char* key : {"0", "1", "2"}) {
        for (const Grid::Row& row : rows) {
            if (row[1] == key)
                expected.push_back(row);
        }
    }
    EXPECT_EQ(DataRows(grid), expected);
}

TEST(SortGridByNumberTest, ReadsSignedSixtyFourBitKeys) {
    Grid grid = GridOf({{"a", "5000000000", ""},
                        {"b", "-3", ""},
                        {"c", "+10", ""},
                        {"d", "9223372036854775807", ""},
                        {"e", "-9223372036854775808", ""},
                        {"f", "4294967296", ""},
                        {"g", "0", ""}});
    SortGridByNumber(grid, 1);
    std::vector<std::string> order;
    for (const Grid::Row& row : DataRows(grid))
        order.push_back(row[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"e", "b", "g", "c", "f", "a", "d"}));
}

TEST(SortGridByNumberTest, FirstInvalidKeyInRowOrderFailsAndLeavesTheGrid) {
    struct Row {
        const char* name;
        std::vector<std::string> keys;  // column 1 of rows 1, 2, ...
        const char* error;
    };
    const std::vector<Row> rows = {
        {"empty key below row 1", {"3", "1", "", "2"}, "\"\" is an invalid integer"},
        {"two invalid keys", {"3", "b", "a", "1"}, "\"b\" is an invalid integer"},
        {"invalid key in row 1", {"x", "2", "1"}, "\"x\" is an invalid integer"},
        {"invalid key in the last row", {"3", "2", "1", "1.5"}, "\"1.5\" is an invalid integer"},
        {"out of 64-bit range",
         {"1", "9223372036854775808"},
         "\"9223372036854775808\" is an invalid integer"},
        {"blank around a number", {"2", " 1"}, "\" 1\" is an invalid integer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Grid::Row> cells;
        for (const std::string& key : row.keys)
            cells.push_back({"w" + key, key, "r"});
        Grid grid = GridOf(cells);
        const std::vector<Grid::Row> before = grid.Rows();
        try {
            SortGridByNumber(grid, 1);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), row.error);
        }
        EXPECT_EQ(grid.Rows(), before);
    }
}

TEST(SortGridByNumberTest, ReadsNoKeyWithOneDataRowOrNone) {
    Grid one = GridOf({{"word", "not a number", ""}});
    EXPECT_NO_THROW(SortGridByNumber(one, 1));
    EXPECT_EQ(DataRows(one), (std::vector<Grid::Row>{{"word", "not a number", ""}}));

    Grid header_only(1);
    EXPECT_NO_THROW(SortGridByNumber(header_only, 1));
    EXPECT_EQ(header_only.RowCount(), 1u);
}

TEST(SortGridByNumberTest, CellsStayInTheirColumns) {
    // "Clear col" over the Frequency column, then a sort by rank: the ranks stay in the Rank
    // column and the Frequency column stays empty.
    Grid grid = GridOf({{"c", "1", "3"}, {"a", "2", "1"}, {"b", "1", "2"}});
    grid.ClearColumn(1);
    SortGridByNumber(grid, 2);
    EXPECT_EQ(grid.RowAt(0), (Grid::Row{"Word", "", "Rank"}));
    EXPECT_EQ(DataRows(grid),
              (std::vector<Grid::Row>{{"a", "", "1"}, {"b", "", "2"}, {"c", "", "3"}}));
}

TEST(SortGridByNumberTest, NeverComparesOrMovesTheHeaderRow) {
    Grid grid = GridOf({{"b", "2", ""}, {"a", "1", ""}});
    grid.Rows()[0] = {"zzz", "not a number", "-1"};
    SortGridByNumber(grid, 1);
    EXPECT_EQ(grid.RowAt(0), (Grid::Row{"zzz", "not a number", "-1"}));
    EXPECT_EQ(grid.Cell(0, 1), "a");
}

TEST(SortRowsAlphabeticallyTest, IgnoresCaseAndMovesWholeRows) {
    Grid grid = GridOf({{"Banana", "1", "1"},
                        {"apple", "2", "2"},
                        {"cherry", "3", "3"},
                        {"banana", "4", "4"},
                        {"APPLE", "5", "5"}});
    SortRowsAlphabetically(grid, 0, Root());
    EXPECT_EQ(grid.RowAt(0), kHeader);
    EXPECT_EQ(DataRows(grid), (std::vector<Grid::Row>{{"apple", "2", "2"},
                                                      {"APPLE", "5", "5"},
                                                      {"Banana", "1", "1"},
                                                      {"banana", "4", "4"},
                                                      {"cherry", "3", "3"}}));
}

TEST(SortRowsAlphabeticallyTest, ManyRowsThatCompareEqualKeepTheirOrder) {
    const std::vector<std::string> spellings = {"pear", "Apple", "PEAR", "apple", "aPPle", "Pear"};
    std::vector<Grid::Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back({spellings[static_cast<std::size_t>(i * 5) % 6], std::to_string(i), ""});
    }
    Grid grid = GridOf(rows);
    SortRowsAlphabetically(grid, 0, Root());
    std::vector<Grid::Row> expected;
    for (const char* fruit : {"apple", "pear"}) {
        for (const Grid::Row& row : rows) {
            if (Root().Compare(row[0], fruit) == 0)
                expected.push_back(row);
        }
    }
    EXPECT_EQ(DataRows(grid), expected);
}

TEST(SortRowsAlphabeticallyTest, PutsTheEmptyTextFirst) {
    // A byte-order mark, a soft hyphen and a control byte weigh nothing in the collation; the
    // empty text must still come before them.
    const std::vector<std::string> words = {"b", "\xEF\xBB\xBF", "a", "\xC2\xAD", "\x01", "", "-",
                                            "0"};
    std::vector<Grid::Row> rows;
    for (const std::string& word : words)
        rows.push_back({word, "", ""});
    Grid grid = GridOf(rows);
    SortRowsAlphabetically(grid, 0, Root());
    EXPECT_EQ(grid.Cell(0, 1), "");
    EXPECT_EQ(grid.Cell(0, 6), "0");
    EXPECT_EQ(grid.Cell(0, 7), "a");
    EXPECT_EQ(grid.Cell(0, 8), "b");
}

TEST(SortRowsAlphabeticallyTest, EmptyCellsStayInTheirColumns) {
    Grid grid = GridOf({{"b", "", "1"}, {"a", "7", ""}});
    SortRowsAlphabetically(grid, 0, Root());
    EXPECT_EQ(DataRows(grid), (std::vector<Grid::Row>{{"a", "7", ""}, {"b", "", "1"}}));
}

TEST(SortRowsAlphabeticallyTest, FollowsTheLocale) {
    const std::vector<Grid::Row> rows = {
        {"zebra", "", ""}, {"\xC3\x84rlig", "", ""}, {"apa", "", ""}, {"Zorro", "", ""}};
    struct Row {
        const char* locale;
        std::vector<std::string> words;
    };
    const std::vector<Row> cases = {
        {"", {"apa", "\xC3\x84rlig", "zebra", "Zorro"}},
        {"de_DE.UTF-8", {"apa", "\xC3\x84rlig", "zebra", "Zorro"}},
        {"sv_SE.UTF-8", {"apa", "zebra", "Zorro", "\xC3\x84rlig"}},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.locale);
        Grid grid = GridOf(rows);
        SortRowsAlphabetically(grid, 0, Collation(row.locale));
        std::vector<std::string> words;
        for (const Grid::Row& data : DataRows(grid))
            words.push_back(data[0]);
        EXPECT_EQ(words, row.words);
    }
}

// The rows in the order of a stable sort by Collation::SortKey, the plain definition of the
// alphabetical order.
std::vector<Grid::Row> SortedBySortKeys(const std::vector<Grid::Row>& rows,
                                        const Collation& collation) {
    std::vector<std::pair<std::string, Grid::Row>> keyed;
    for (const Grid::Row& row : rows)
        keyed.emplace_back(collation.SortKey(row[0]), row);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Grid::Row> sorted;
    for (auto& [key, row] : keyed)
        sorted.push_back(std::move(row));
    return sorted;
}

TEST(SortRowsAlphabeticallyTest, MixedTableSortsAsByIcuSortKeysInEveryLocale) {
    // ASCII words that share long prefixes, differ in case only or by punctuation, words with
    // letters beyond ASCII placed among them, ignorable characters and empty cells; each word
    // several times, so that equal texts show whether their rows keep their order.
    const std::vector<std::string> words = {"apple",
                                            "Apple",
                                            "APPLE",
                                            "applesauce",
                                            "applesaucex",
                                            "applesaucey",
                                            "apples",
                                            "\xC3\xA4pple",
                                            "\xC3\xA9"
                                            "clair",
                                            "eclair",
                                            "Eclair",
                                            "zebra",
                                            "Zorro",
                                            "\xC3\x84rlig",
                                            "arlig",
                                            "",
                                            "\x01",
                                            "\xC2\xAD",
                                            "co-op",
                                            "coop",
                                            "x1y",
                                            "42",
                                            "ch",
                                            "cz",
                                            "hus",
                                            "\xD0\xB4\xD0\xBE\xD0\xBC",
                                            "stra\xC3\x9F"
                                            "e",
                                            "strasse",
                                            "\xFF\xFE"};
    std::vector<Grid::Row> rows;
    for (int i = 0; i < 400; ++i) {
        rows.push_back(
            {words[static_cast<std::size_t>(i * 7) % words.size()], std::to_string(i), ""});
    }
    for (const char* locale : {"", "de_DE.UTF-8", "sv_SE.UTF-8", "cs_CZ.UTF-8", "da_DK.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Collation collation(locale);
        Grid grid = GridOf(rows);
        SortRowsAlphabetically(grid, 0, collation);
        EXPECT_EQ(grid.RowAt(0), kHeader);
        EXPECT_EQ(DataRows(grid), SortedBySortKeys(rows, collation));
    }
}

TEST(SortRowsAlphabeticallyTest, ManyRandomWordsSortAsByIcuSortKeys) {
    // Enough rows that every byte of the ASCII prefixes varies, long runs of ASCII words between
    // two others, and words of up to 20 letters, so that many share their first nine.
    std::mt19937 random(7);
    const char* const stems[] = {"", "inter", "internationali", "Abc", "zz"};
    const char* const others[] = {"\xC3\xA9", "\xC3\x84", "\xC3\x9F", "\xD0\xB4"};
    std::vector<Grid::Row> rows;
    for (int i = 0; i < 20'000; ++i) {
        std::string word = stems[random() % std::size(stems)];
        const std::size_t letters = random() % 8;
        for (std::size_t j = 0; j < letters; ++j)
            word += static_cast<char>((random() % 3 == 0 ? 'A' : 'a') + random() % 26);
        if (random() % 50 == 0)
            word.insert(random() % (word.size() + 1), others[random() % std::size(others)]);
        if (random() % 40 == 0)
            word += random() % 2 == 0 ? "-" : "1";
        rows.push_back({word, std::to_string(i), ""});
    }
    for (const char* locale : {"", "sv_SE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Collation collation(locale);
        Grid grid = GridOf(rows);
        SortRowsAlphabetically(grid, 0, collation);
        EXPECT_EQ(DataRows(grid), SortedBySortKeys(rows, collation));
    }
}

TEST(SortRowsAlphabeticallyTest, LeavesOneDataRowAndTheHeaderAlone) {
    Grid grid = GridOf({{"b", "1", "1"}});
    grid.Rows()[0] = {"zzz", "", ""};
    SortRowsAlphabetically(grid, 0, Root());
    EXPECT_EQ(grid.RowAt(0), (Grid::Row{"zzz", "", ""}));
    EXPECT_EQ(grid.RowAt(1), (Grid::Row{"b", "1", "1"}));
}

}  // namespace
}  // namespace quorvane
