// Tests of saving the results table as a text or CSV file.
#include "core/io/results_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/table/grid_export.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

using test::ReadBytes;
using test::TempFolder;

// The table of a List run that found "apple" three times and "pear" once.
Grid ApplePear() {
    Grid grid(3);
    grid.Rows()[0] = {"Word", "Frequency", "Rank"};
    grid.Rows()[1] = {"apple", "3", "1"};
    grid.Rows()[2] = {"pear", "1", "2"};
    return grid;
}

TEST(ResultsFileTest, SavesTheExactBytes) {
    TempFolder folder;
    const std::string text_path = folder.Path("results.txt");
    const std::string csv_path = folder.Path("results.csv");
    SaveGridAsText(ApplePear(), text_path);
    SaveGridAsCsv(ApplePear(), csv_path);
    EXPECT_EQ(ReadBytes(text_path), FormatGridAsText(ApplePear()));
    EXPECT_EQ(ReadBytes(csv_path), "Word;Frequency;Rank\r\napple;3;1\r\npear;1;2\r\n");
}

TEST(ResultsFileTest, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const std::string path = folder.Write("results.csv", std::string(10000, 'x'));
    SaveGridAsCsv(ApplePear(), path);
    EXPECT_EQ(ReadBytes(path), FormatGridAsCsv(ApplePear()));
}

TEST(ResultsFileTest, FailedSaveNamesThePathAndLeavesNothing) {
    TempFolder folder;
    const std::string plain_file = folder.Write("plain", "not a folder");
    const std::string path = plain_file + "/results.csv";
    try {
        SaveGridAsCsv(ApplePear(), path);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "Unable to create file \"" + path + "\": Not a directory");
    }
    EXPECT_THROW(SaveGridAsText(ApplePear(), folder.Path("missing/results.txt")), Error);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain"});
    EXPECT_EQ(ReadBytes(plain_file), "not a folder");
}

}  // namespace
}  // namespace quorvane
