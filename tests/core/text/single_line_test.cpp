// Tests of the one-line rule of single-line boxes: the cut at the first line break.
#include "core/text/single_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quorvane {

void PrintTo(const BoxText& box, std::ostream* out) {
    *out << testing::PrintToString(box.text) << " caret " << box.caret;
}

namespace {

TEST(SingleLineTest, FirstLineEndsAtTheFirstOfTheFourBreaks) {
    struct Row {
        const char* name;
        std::string text;
        std::string first_line;
    };
    const std::vector<Row> rows = {
        {"no break", "two words ", "two words "},
        {"empty", "", ""},
        {"CR LF", "a\r\nb", "a"},
        {"LF", "a\nb\nc", "a"},
        {"lone CR", "a\rb", "a"},
        {"line separator U+2028",
         "a\xE2\x80\xA8"
         "b",
         "a"},
        {"paragraph separator U+2029",
         "a\xE2\x80\xA9"
         "b",
         "a"},
        {"break first", "\r\nb", ""},
        {"other characters of E2 80 stay", "\xE2\x80\x94 dash\xE2\x80\xAF",
         "\xE2\x80\x94 dash\xE2\x80\xAF"},
        {"next line U+0085 and form feed stay",
         "a\xC2\x85"
         "b\fc",
         "a\xC2\x85"
         "b\fc"},
        {"a separator cut short at the end", "a\xE2\x80", "a\xE2\x80"},
        {"NUL stays", std::string("a\0b\nc", 5), std::string("a\0b", 3)},
        {"astral letter", "\xF0\x9F\x98\x80\nx", "\xF0\x9F\x98\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FirstLine(row.text), row.first_line);
    }
}

TEST(SingleLineTest, AnInsertionKeepsWhatCameBeforeItsFirstBreak) {
    struct Row {
        const char* name;
        std::string text;  // after the edit
        std::size_t caret;
        BoxText kept;
    };
    const std::vector<Row> rows = {
        {"nothing to cut", "plain text", 3, {"plain text", 3}},
        {"paste into an empty box", "a\r\nb", 4, {"a", 1}},
        {"paste between two letters", "xa\r\nby", 5, {"xay", 2}},
        {"paste of a break only", "x\ny", 2, {"xy", 1}},
        {"several breaks", "[one\ntwo\nthree]", 14, {"[one]", 4}},
        {"set as a whole, caret at the end", "first\r\nsecond", 13, {"first", 5}},
        {"U+2029 pasted",
         "x\xE2\x80\xA9"
         "y|",
         5,
         {"x|", 1}},
        {"caret past the end", "a\nb", 99, {"a", 1}},
        {"caret past the end of a text without a break", "ab", 3, {"ab", 2}},
        {"caret inside a letter of a text without a break", "\xC3\xA9", 1, {"\xC3\xA9", 0}},
        {"caret inside a separator moves to its start",
         "ab\xE2\x80\xA8"
         "cd",
         4,
         {"ab", 2}},
        {"caret inside a letter moves to its start",
         "\xC3\xA9\n\xC3\xA9",
         4,
         {"\xC3\xA9\xC3\xA9", 2}},
        {"caret at the start", "\nrest", 0, {"", 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeepOneLine(row.text, row.caret), row.kept);
    }
}

}  // namespace
}  // namespace quorvane
