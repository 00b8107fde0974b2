// Fixed-decimal numbers of the table's columns: exact fractions and computed statistics.
#include "core/table/table_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(TableColumnsTest, AppendFixedRoundsExactFractionsHalfUp) {
    struct Case {
        std::uint64_t numerator;
        std::uint64_t denominator;
        unsigned decimals;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {2, 3, 4, "0.6667"},     {1, 8, 2, "0.13"}, {100, 1, 4, "100.0000"},
        {0, 7, 2, "0.00"},       {5, 2, 0, "3"},    {UINT64_MAX, 1, 0, "18446744073709551615"},
        {1, 3, 8, "0.33333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string out = "x";
        AppendFixed(out, c.numerator, c.denominator, c.decimals);
        EXPECT_EQ(out, std::string("x") + c.shown);
    }
}

// Statistics come out of doubles a few units in the last place off: the shown value is that of
// the exact one, and no "-0.0000".
TEST(TableColumnsTest, AppendDecimalShowsComputedValuesAsTheExactOnesRound) {
    struct Case {
        double value;
        unsigned decimals;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {0.475 / 0.8, 4, "0.5938"},  // DPnorm of the published dispersion example
        {0.59374999999999989, 4, "0.5938"},
        {0.5937499, 4, "0.5937"},  // below the half by more than the error
        {-0.125, 2, "-0.13"},      // halves away from 0
        {0.125, 2, "0.13"},
        {-0.00001, 4, "0.0000"},  // rounds to 0: no sign
        {-0.0, 4, "0.0000"},
        {2.6516541, 4, "2.6517"},
        {-2.7725887, 4, "-2.7726"},
        {1234567.5, 0, "1234568"},
        {1.0, 4, "1.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string out = "x";
        AppendDecimal(out, c.value, c.decimals);
        EXPECT_EQ(out, std::string("x") + c.shown);
    }
}

}  // namespace
}  // namespace quorvane
