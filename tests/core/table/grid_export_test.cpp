// Tests of the results table's clipboard text, text file and CSV file.
#include "core/table/grid_export.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// The table of a List run that found "apple" three times and "pear" once.
Grid ApplePear() {
    Grid grid(3);
    grid.Rows()[0] = {"Word", "Frequency", "Rank"};
    grid.Rows()[1] = {"apple", "3", "1"};
    grid.Rows()[2] = {"pear", "1", "2"};
    return grid;
}

std::string Repeat(const std::string& line, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += line;
    return text;
}

TEST(GridExportTest, FormatsEveryRowWithItsSeparator) {
    struct Row {
        const char* name;
        Grid grid;
        std::string text;
        std::string csv;
        std::string clipboard;
    };
    Grid rank_cleared = ApplePear();
    rank_cleared.ClearColumn(2);
    Grid frequency_cleared = ApplePear();
    frequency_cleared.ClearColumn(1);
    Grid all_cleared = ApplePear();
    all_cleared.ClearAll();
    Grid accented(2);
    accented.Rows()[1] = {"\xC3\xA9t\xC3\xA9", "2", "1"};

    const std::vector<Row> rows = {
        {"listed table", ApplePear(),
         "Word\t\tFrequency\t\tRank\r\napple\t\t3\t\t1\r\npear\t\t1\t\t2\r\n",
         "Word;Frequency;Rank\r\napple;3;1\r\npear;1;2\r\n",
         "Word\tFrequency\tRank\r\napple\t3\t1\r\npear\t1\t2\r\n"},
        {"500 empty rows at start", Grid(), Repeat("\t\t\t\t\r\n", 500), Repeat(";;\r\n", 500),
         Repeat("\t\t\r\n", 500)},
        {"Rank column cleared", rank_cleared,
         "Word\t\tFrequency\t\t\r\napple\t\t3\t\t\r\npear\t\t1\t\t\r\n",
         "Word;Frequency;\r\napple;3;\r\npear;1;\r\n",
         "Word\tFrequency\t\r\napple\t3\t\r\npear\t1\t\r\n"},
        {"Frequency column cleared", frequency_cleared,
         "Word\t\t\t\tRank\r\napple\t\t\t\t1\r\npear\t\t\t\t2\r\n",
         "Word;;Rank\r\napple;;1\r\npear;;2\r\n", "Word\t\tRank\r\napple\t\t1\r\npear\t\t2\r\n"},
        {"all cleared", all_cleared, Repeat("\t\t\t\t\r\n", 3), Repeat(";;\r\n", 3),
         Repeat("\t\t\r\n", 3)},
        {"bytes go out unchanged", accented, "\t\t\t\t\r\n\xC3\xA9t\xC3\xA9\t\t2\t\t1\r\n",
         ";;\r\n\xC3\xA9t\xC3\xA9;2;1\r\n", "\t\t\r\n\xC3\xA9t\xC3\xA9\t2\t1\r\n"},
        {"no rows", Grid(0), "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatGridAsText(row.grid), row.text);
        EXPECT_EQ(FormatGridAsCsv(row.grid), row.csv);
        EXPECT_EQ(FormatGridForClipboard(row.grid), row.clipboard);
    }
    EXPECT_EQ(FormatGridForClipboard(Grid()).size(), 2000u);
}

}  // namespace
}  // namespace quorvane
