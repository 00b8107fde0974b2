// The range checks of the length filter's limits.
#include "core/count/length_limits.h"

#include <cstdint>

#include "core/base/integer.h"

namespace quorvane {

bool LowerLimitFits(std::string_view lower, std::string_view upper) {
    const std::int64_t lower_value = ToInteger(lower);
    return lower_value <= ToInteger(upper);
}

bool UpperLimitFits(std::string_view upper, std::string_view lower) {
    const std::int64_t upper_value = ToInteger(upper);
    return ToInteger(lower) <= upper_value;
}

}  // namespace quorvane
