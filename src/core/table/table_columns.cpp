// The columns of a ranked table, and fixed-decimal numbers.
#include "core/table/table_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

constexpr std::array kColumns = {
    ColumnInfo{Column::kWord, "word", "Word"},
    ColumnInfo{Column::kFrequency, "frequency", "Frequency"},
    ColumnInfo{Column::kRank, "rank", "Rank"},
    ColumnInfo{Column::kPercent, "percent", "Percent"},
    ColumnInfo{Column::kPerMillion, "per-million", "Per million"},
    ColumnInfo{Column::kCumulative, "cumulative", "Cumulative percent"},
    ColumnInfo{Column::kRange, "range", "Range"},
    ColumnInfo{Column::kDp, "dp", "DP"},
    ColumnInfo{Column::kDpNorm, "dp-norm", "DPnorm"},
    ColumnInfo{Column::kJuillandD, "juilland-d", "Juilland's D"},
};

}  // namespace

std::span<const ColumnInfo> TableColumns() {
    return kColumns;
}

std::optional<Column> ColumnNamed(std::string_view name) {
    const auto found = std::find_if(kColumns.begin(), kColumns.end(),
                                    [&](const ColumnInfo& info) { return info.name == name; });
    if (found == kColumns.end())
        return std::nullopt;
    return found->column;
}

std::string_view ColumnHeader(Column column) {
    return kColumns[static_cast<std::size_t>(column)].header;
}

void AppendFixed(std::string& out, std::uint64_t numerator, std::uint64_t denominator,
                 unsigned decimals) {
    __extension__ using Uint128 = unsigned __int128;
    std::uint64_t scale = 1;
    for (unsigned i = 0; i < decimals; ++i)
        scale *= 10;
    // (numerator * scale) / denominator, rounded half up: (2 n s + d) / 2 d.
    const Uint128 scaled = static_cast<Uint128>(numerator) * scale;
    const Uint128 rounded = (2 * scaled + denominator) / (2 * static_cast<Uint128>(denominator));
    const auto whole = static_cast<std::uint64_t>(rounded / scale);
    const auto fraction = static_cast<std::uint64_t>(rounded % scale);
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
    if (decimals == 0)
        return;
    out += '.';
    const std::size_t at = out.size();
    out.append(decimals, '0');
    char* end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    std::copy(digits, end, out.begin() + static_cast<std::ptrdiff_t>(at + decimals - length));
}

void AppendDecimal(std::string& out, double value, unsigned decimals) {
    // A statistic computed in doubles lands a few units in the last place off its exact value:
    // 0.59375 comes out as 0.59374999999999989, which would show as 0.5937. Moved away from 0 by
    // far less than the shown decimals can tell, halves round up as on paper.
    const double nudged = value + std::copysign(std::abs(value) * 1e-12, value);
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), nudged);
    std::string_view written(text, static_cast<std::size_t>(std::max(length, 0)));
    if (written.starts_with('-') && written.find_first_not_of("-0.") == std::string_view::npos)
        written.remove_prefix(1);
    out += written;
}

}  // namespace quorvane
