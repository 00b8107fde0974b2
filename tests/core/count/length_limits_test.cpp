// The range checks of the length limits: which ranges are valid, and which text an error names
// when a limit is not a whole number.
#include "core/count/length_limits.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/error.h"

namespace quorvane {
namespace {

struct Case {
    const char* name;
    const char* chosen;                               // the limit just chosen, read first
    const char* other;                                // the other limit, read second
    bool lower_fits;                                  // when `chosen` is the lower limit
    bool upper_fits;                                  // when `chosen` is the upper limit
    std::optional<std::string> error = std::nullopt;  // both checks throw this
};

TEST(LengthLimitsTest, ChecksTheRangeAfterReadingTheChosenLimitFirst) {
    const std::vector<Case> cases = {
        {"equal limits are valid", "5", "5", true, true},
        {"chosen below the other", "3", "4", true, false},
        {"chosen above the other", "20", "19", false, true},
        {"values beyond the lists", "100", "-7", false, true},
        {"a text outside the list, as code sets it", "3", "1", false, true},
        {"signed numbers", "+2", "-2", false, true},
        {"the other limit typed as letters", "5", "abc", false, false,
         "\"abc\" is an invalid integer"},
        {"both limits wrong: the chosen one is named", "x", "y", false, false,
         "\"x\" is an invalid integer"},
        {"an empty limit", "3", "", false, false, "\"\" is an invalid integer"},
        {"a number with a blank", " 3", "4", false, false, "\" 3\" is an invalid integer"},
        {"beyond 64 bits", "3", "99999999999999999999", false, false,
         "\"99999999999999999999\" is an invalid integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.error) {
            EXPECT_EQ(LowerLimitFits(c.chosen, c.other), c.lower_fits);
            EXPECT_EQ(UpperLimitFits(c.chosen, c.other), c.upper_fits);
            continue;
        }
        for (auto check : {&LowerLimitFits, &UpperLimitFits}) {
            try {
                check(c.chosen, c.other);
                ADD_FAILURE() << "no error";
            } catch (const Error& error) {
                EXPECT_EQ(std::string(error.what()), *c.error);
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
