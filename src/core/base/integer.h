// Reading the whole numbers that users type and that the results table holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// A decimal integer with an optional leading '+' or '-', nothing else: no blanks, no other
// notation. Empty text, stray characters and values outside 64 bits give nullopt.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// As ParseInteger, but throws InvalidInteger(text) where that gives nullopt.
std::int64_t ToInteger(std::string_view text);

// Decimal text of a value, as the results table and the label show numbers.
std::string DecimalText(std::uint64_t value);

}  // namespace quorvane
