// Tests of the ".seek" file: reading every line-end form and writing the exact bytes.
#include "core/io/seek_list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

using test::ReadBytes;
using test::TempFolder;
using Items = std::vector<std::string>;

TEST(SeekListFileTest, ParseSplitsLinesAndChecksEachOne) {
    struct Row {
        const char* name;
        std::string bytes;
        Items items;
    };
    const std::vector<Row> rows = {
        {"empty file", "", {}},
        {"LF, no final line end", "alpha\nbeta", {"alpha", "beta"}},
        {"CR LF after every item", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
        {"empty line in the middle", "alpha\r\n\r\nbeta\r\n", {"alpha", "", "beta"}},
        {"lone CR", "alpha\rbeta\r", {"alpha", "beta"}},
        {"LF CR is two line ends", "alpha\n\rbeta", {"alpha", "", "beta"}},
        {"LF CR at the end", "alpha\n\r", {"alpha", ""}},
        {"CR CR LF", "alpha\r\r\nbeta", {"alpha", "", "beta"}},
        {"one line end only", "\r\n", {""}},
        {"two LFs", "\n\n", {"", ""}},
        {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"nothing trimmed, duplicates kept",
         "  two words \r\ndog\r\ndog\r\n",
         {"  two words ", "dog", "dog"}},
        {"single-byte code page line", "alpha\r\n\xE9 x\r\ngamma\r\n", {"alpha", "", "gamma"}},
        {"sequence cut by the line end", "caf\xC3\r\n\xA9ok\r\nfine", {"", "", "fine"}},
        {"surrogate line", "\xED\xA0\x80\r\nok", {"", "ok"}},
        {"four-byte character", "\xF0\x9F\x98\x80\r\n", {"\xF0\x9F\x98\x80"}},
        {"NUL ends the item", std::string("ab\0cd\r\nef", 9), {"ab", "ef"}},
        {"NUL first", std::string("\0ab\nc", 5), {"", "c"}},
        {"bad bytes after a NUL", std::string("ab\0\xE9\r\nc", 7), {"", "c"}},
        {"byte-order mark kept",
         "\xEF\xBB\xBF"
         "alpha\r\nbeta\r\n",
         {"\xEF\xBB\xBF"
          "alpha",
          "beta"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseSeekList(row.bytes), row.items);
    }
}

TEST(SeekListFileTest, FormatEndsEveryItemWithCrLf) {
    EXPECT_EQ(FormatSeekList({}), "");
    EXPECT_EQ(FormatSeekList({"alpha", "beta"}), "alpha\r\nbeta\r\n");
    EXPECT_EQ(FormatSeekList({""}), "\r\n");
    EXPECT_EQ(FormatSeekList({"dog", "dog", "two words",
                              "\xC3\xA9"
                              "cole"}),
              "dog\r\ndog\r\ntwo words\r\n\xC3\xA9"
              "cole\r\n");
}

TEST(SeekListFileTest, WrittenItemsReadBackUnchanged) {
    const std::vector<Items> lists = {{},
                                      {""},
                                      {"", ""},
                                      {"", "a", ""},
                                      {"alpha", "", "beta"},
                                      {" x ",
                                       "\xC3\x89"
                                       "COLE"}};
    for (const Items& items : lists) {
        SCOPED_TRACE(FormatSeekList(items));
        EXPECT_EQ(ParseSeekList(FormatSeekList(items)), items);
    }
}

TEST(SeekListFileTest, FormatNeverSplitsAnItem) {
    // The window's items are single lines; an item that held a line break anyway is written up
    // to it, so that every item comes back as one item.
    const Items items = {"a\r\nb", "c\nd", "e\rf", "\r\n", "g\xE2\x80\xA8h", "plain"};
    const std::string bytes = FormatSeekList(items);
    EXPECT_EQ(bytes, "a\r\nc\r\ne\r\n\r\ng\xE2\x80\xA8h\r\nplain\r\n");
    EXPECT_EQ(ParseSeekList(bytes), (Items{"a", "c", "e", "", "g\xE2\x80\xA8h", "plain"}));
}

TEST(SeekListFileTest, WritesAndReadsFiles) {
    TempFolder folder;
    const std::string path = folder.Path("words.seek");
    WriteSeekListFile(path, {"alpha", "beta"});
    EXPECT_EQ(ReadBytes(path), "alpha\r\nbeta\r\n");
    EXPECT_EQ(ReadSeekListFile(path), (Items{"alpha", "beta"}));

    WriteSeekListFile(path, {});
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(ReadSeekListFile(path), Items{});
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"words.seek"});
}

TEST(SeekListFileTest, FileErrorsNameThePath) {
    TempFolder folder;
    const std::string missing = folder.Path("missing.seek");
    try {
        ReadSeekListFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(),
                  "Unable to open file \"" + missing + "\": No such file or directory");
    }
    const std::string through_file = folder.Write("plain", "x") + "/list.seek";
    try {
        WriteSeekListFile(through_file, {"alpha"});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "Unable to create file \"" + through_file + "\": Not a directory");
    }
}

}  // namespace
}  // namespace quorvane
