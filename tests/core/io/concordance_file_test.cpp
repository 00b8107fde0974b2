// Tests of saving a concordance: the text and CSV files hold the rows the formats make, the
// workbook holds the same cells with the lines as numbers, and a save that fails leaves nothing.
#include "core/io/concordance_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "support/temp_folder.h"
#include "support/xlsx_reader.h"

namespace quorvane {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::XlsxCellRead;
using test::XlsxReader;

// "42" stands alone in a context, where a spreadsheet would take it for a number; a CR LF and a
// TAB in the contexts become spaces.
constexpr std::string_view kText = "42 apple\r\npie\tand apple; \"pear\"";

std::vector<ConcordanceHit> Apples() {
    return {{3, 8, 1}, {18, 23, 2}};
}

TEST(ConcordanceFileTest, TextAndCsvFilesHoldTheFormattedRows) {
    TempFolder folder;
    for (const ConcordanceFormat format : {ConcordanceFormat::kText, ConcordanceFormat::kCsv}) {
        const std::string path = folder.Path("concordance");
        SaveConcordance(kText, Apples(), 4, format, path);
        EXPECT_EQ(ReadBytes(path), FormatConcordance(kText, Apples(), 4, format));
    }
    EXPECT_EQ(ReadBytes(folder.Path("concordance")),
              "Line;Left;Hit;Right\r\n1;42 ;apple; pi\r\n2;and ;apple;\"; \"\"p\"\r\n");
}

TEST(ConcordanceFileTest, WorkbookHoldsTheCellsWithLinesAsNumbers) {
    TempFolder folder;
    const std::string path = folder.Path("concordance.xlsx");
    SaveConcordanceAsXlsx(kText, Apples(), 4, path);
    const XlsxReader reader(path);
    ASSERT_EQ(reader.SheetCount(), 1u);
    const test::XlsxSheetRead sheet = reader.Sheet(0);
    EXPECT_EQ(sheet.name, "Concordance");
    EXPECT_TRUE(sheet.header_frozen);
    const std::vector<std::vector<std::string>> rows = {{"Line", "Left", "Hit", "Right"},
                                                        {"1", "42 ", "apple", " pi"},
                                                        {"2", "and ", "apple", "; \"p"}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(sheet.Text(r, c), rows[r][c]) << r << ", " << c;
    }
    EXPECT_TRUE(sheet.cells.at({1, 0}).number);
    EXPECT_FALSE(sheet.cells.at({1, 1}).number);
}

TEST(ConcordanceFileTest, FailedSaveLeavesTheOldFileOrNothing) {
    TempFolder folder;
    const std::string plain_file = folder.Write("plain", "not a folder");
    EXPECT_THROW(SaveConcordance(kText, Apples(), 4, ConcordanceFormat::kText, plain_file + "/c"),
                 Error);
    EXPECT_THROW(SaveConcordanceAsXlsx(kText, Apples(), 4, folder.Path("missing/c.xlsx")), Error);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain"});
    EXPECT_EQ(ReadBytes(plain_file), "not a folder");
}

}  // namespace
}  // namespace quorvane
