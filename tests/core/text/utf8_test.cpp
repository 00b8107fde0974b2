// Tests of the UTF-8 well-formedness check.
#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(Utf8Test, AcceptsWellFormedAndRejectsEveryOtherForm) {
    struct Row {
        const char* name;
        std::string bytes;
        bool well_formed;
    };
    const std::vector<Row> rows = {
        {"empty", "", true},
        {"ASCII", "plain text\r\n", true},
        {"NUL byte", std::string("a\0b", 3), true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"byte-order mark", "\xEF\xBB\xBFtext", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"first after the surrogates", "\xEE\x80\x80", true},
        {"smallest two-byte form", "\xC2\x80", true},
        {"smallest three-byte form", "\xE0\xA0\x80", true},
        {"smallest four-byte form", "\xF0\x90\x80\x80", true},
        {"single-byte code page letter", "caf\xE9 ", false},
        {"lone continuation byte", "\x80", false},
        {"overlong NUL", "\xC0\x80", false},
        {"overlong two-byte", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"first surrogate", "\xED\xA0\x80", false},
        {"last surrogate", "\xED\xBF\xBF", false},
        {"surrogate pair written as two sequences", "\xED\xA0\xBD\xED\xB8\x80", false},
        {"above the last code point", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"byte FE", "\xFE", false},
        {"byte FF", "\xFF", false},
        {"two-byte sequence cut at the end", "abc\xC3", false},
        {"three-byte sequence cut at the end", "abc\xE2\x82", false},
        {"four-byte sequence cut at the end", "abc\xF0\x9F\x98", false},
        {"sequence cut by ASCII",
         "\xE2\x82"
         "A",
         false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsWellFormedUtf8(row.bytes), row.well_formed);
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
        bytes.replace(position, 1, "\xC3\xA9");
        EXPECT_TRUE(IsWellFormedUtf8(bytes));
    }
}

}  // namespace
}  // namespace quorvane
