// Whole numbers to and from text.
#include "core/base/integer.h"

#include <charconv>

#include "core/base/error.h"

namespace quorvane {

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    // from_chars takes a '-' but no '+'; a '+' followed by another sign is still invalid.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

std::int64_t ToInteger(std::string_view text) {
    if (auto value = ParseInteger(text))
        return *value;
    throw InvalidInteger(text);
}

std::string DecimalText(std::uint64_t value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace quorvane
