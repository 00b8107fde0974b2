// Tests of reading and writing whole numbers.
#include "core/base/integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"

namespace quorvane {
namespace {

TEST(IntegerTest, ParseIntegerTakesOnlyOptionallySignedDecimals) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::int64_t> value;
    };
    const std::vector<Row> rows = {
        {"zero", "0", 0},
        {"plain", "42", 42},
        {"minus", "-42", -42},
        {"plus", "+42", 42},
        {"minus zero", "-0", 0},
        {"leading zeros", "007", 7},
        {"largest", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"smallest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"above 32 bits", "4294967296", 4294967296},
        {"one past the largest", "9223372036854775808", std::nullopt},
        {"one past the smallest", "-9223372036854775809", std::nullopt},
        {"far too long", "123456789012345678901234567890", std::nullopt},
        {"empty", "", std::nullopt},
        {"sign alone", "+", std::nullopt},
        {"minus alone", "-", std::nullopt},
        {"two signs", "+-1", std::nullopt},
        {"minus then plus", "-+1", std::nullopt},
        {"two pluses", "++1", std::nullopt},
        {"two minuses", "--1", std::nullopt},
        {"leading blank", " 1", std::nullopt},
        {"trailing blank", "1 ", std::nullopt},
        {"blank after the sign", "- 1", std::nullopt},
        {"leading TAB", "\t1", std::nullopt},
        {"decimal point", "1.0", std::nullopt},
        {"hexadecimal", "0x1A", std::nullopt},
        {"exponent", "1e3", std::nullopt},
        {"trailing letter", "12a", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"Arabic-Indic digit", "\xD9\xA3", std::nullopt},
        {"NUL inside",
         std::string("1\0"
                     "2",
                     3),
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseInteger(row.text), row.value);
    }
}

TEST(IntegerTest, ToIntegerNamesTheTextItCannotRead) {
    EXPECT_EQ(ToInteger("-17"), -17);
    for (const std::string text : {"abc", "", " 2", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        try {
            ToInteger(text);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "\"" + text + "\" is an invalid integer");
        }
    }
}

TEST(IntegerTest, DecimalTextWritesEverySixtyFourBitValue) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(65536), "65536");
    EXPECT_EQ(DecimalText(5'000'000'000), "5000000000");
    EXPECT_EQ(DecimalText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

}  // namespace
}  // namespace quorvane
