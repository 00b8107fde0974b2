// Tests of the UTF-8 well-formedness check and of the offset of the first bad byte.
#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {
namespace {

constexpr std::size_t kWellFormed = std::string_view::npos;

TEST(Utf8Test, AcceptsWellFormedAndRejectsEveryOtherForm) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t first_bad;  // the offset Python's decoder reports, or kWellFormed
    };
    const std::vector<Row> rows = {
        {"empty", "", kWellFormed},
        {"ASCII", "plain text\r\n", kWellFormed},
        {"NUL byte", std::string("a\0b", 3), kWellFormed},
        {"two bytes", "\xC3\xA9", kWellFormed},
        {"three bytes", "\xE2\x82\xAC", kWellFormed},
        {"four bytes", "\xF0\x9F\x98\x80", kWellFormed},
        {"byte-order mark", "\xEF\xBB\xBFtext", kWellFormed},
        {"last code point", "\xF4\x8F\xBF\xBF", kWellFormed},
        {"last before the surrogates", "\xED\x9F\xBF", kWellFormed},
        {"first after the surrogates", "\xEE\x80\x80", kWellFormed},
        {"smallest two-byte form", "\xC2\x80", kWellFormed},
        {"smallest three-byte form", "\xE0\xA0\x80", kWellFormed},
        {"smallest four-byte form", "\xF0\x90\x80\x80", kWellFormed},
        {"single-byte code page letter", "caf\xE9 ", 3},
        {"lone continuation byte", "\x80", 0},
        {"overlong NUL", "\xC0\x80", 0},
        {"overlong two-byte", "\xC1\xBF", 0},
        {"overlong three-byte", "\xE0\x9F\xBF", 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"first surrogate", "\xED\xA0\x80", 0},
        {"last surrogate", "\xED\xBF\xBF", 0},
        {"surrogate pair written as two sequences", "\xED\xA0\xBD\xED\xB8\x80", 0},
        {"above the last code point", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0},
        {"byte FE", "\xFE", 0},
        {"byte FF", "\xFF", 0},
        {"two-byte sequence cut at the end", "abc\xC3", 3},
        {"three-byte sequence cut at the end", "abc\xE2\x82", 3},
        {"four-byte sequence cut at the end", "abc\xF0\x9F\x98", 3},
        {"sequence cut by ASCII",
         "\xE2\x82"
         "A",
         0},
        {"five-byte form", "\xF8\x88\x80\x80\x80", 0},
        {"surrogate after a letter",
         "a\xED\xA0\x80"
         "b",
         1},
        {"bad byte after letters of two bytes", "\xC3\xA9t\xC3\xA9 \xFF", 6},
        {"only the first of two bad bytes", "ab\xFF\xFF", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FirstInvalidUtf8Byte(row.bytes), row.first_bad);
        EXPECT_EQ(IsWellFormedUtf8(row.bytes), row.first_bad == kWellFormed);
    }
}

TEST(Utf8Test, FindsABadByteAtAnyPositionInLongAsciiText) {
    // Long ASCII runs are checked in blocks: a bad byte must be found in every place of a block.
    for (std::size_t position = 0; position < 40; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        std::string bytes(40, 'a');
        EXPECT_TRUE(IsWellFormedUtf8(bytes));
        bytes[position] = '\xE9';
        EXPECT_FALSE(IsWellFormedUtf8(bytes));
        EXPECT_EQ(FirstInvalidUtf8Byte(bytes), position);
        bytes.replace(position, 1, "\xC3\xA9");
        EXPECT_TRUE(IsWellFormedUtf8(bytes));
    }
}

}  // namespace
}  // namespace quorvane
