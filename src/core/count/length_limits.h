// The length filter's two limits as the Preferences page checks them after a choice.
#pragma once

#include <string_view>

namespace quorvane {

// What a range check puts back into the limit box just chosen when the range has become invalid.
inline constexpr std::string_view kResetLowerLimit = "2";
inline constexpr std::string_view kResetUpperLimit = "20";

// Whether the lower limit just chosen keeps the range valid (equal limits are valid). Reads
// `lower` first, then `upper`, as ToInteger does: the first text that is not a whole number
// throws InvalidInteger naming it.
bool LowerLimitFits(std::string_view lower, std::string_view upper);

// The same for an upper limit just chosen: reads `upper` first, then `lower`.
bool UpperLimitFits(std::string_view upper, std::string_view lower);

}  // namespace quorvane
