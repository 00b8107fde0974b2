// The columns a table of ranked items can be written with, besides the three of the results table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

enum class Column {
    kWord,
    kFrequency,
    kRank,
    kPercent,     // of all items counted, 4 decimals
    kPerMillion,  // occurrences per million items counted, 2 decimals
    kCumulative,  // percent of the rows down to this one, 4 decimals
    // Dispersion over the parts of a corpus (core/count/dispersion.h), of tables counted in parts:
    kRange,      // the number of parts that hold the item
    kDp,         // Gries' DP, 4 decimals
    kDpNorm,     // DPnorm, 4 decimals
    kJuillandD,  // Juilland's D, 4 decimals
};

// True for the columns that need the counts of the corpus' parts.
constexpr bool IsDispersionColumn(Column column) {
    return column >= Column::kRange;
}

struct ColumnInfo {
    Column column;
    std::string_view name;    // as the command-line tool takes it: "per-million"
    std::string_view header;  // the table's header cell: "Per million"
};

// Every column, in the order above.
std::span<const ColumnInfo> TableColumns();

// The column called `name` (ColumnInfo::name), or nullopt.
std::optional<Column> ColumnNamed(std::string_view name);

std::string_view ColumnHeader(Column column);

// The word, frequency and rank: the results table's columns.
inline constexpr Column kResultsColumns[] = {Column::kWord, Column::kFrequency, Column::kRank};

// Appends numerator / denominator with `decimals` decimals (at most 8) and a point as the decimal
// mark, rounded half up; exact for any 64-bit numerator times 10^8 (denominator > 0).
void AppendFixed(std::string& out, std::uint64_t numerator, std::uint64_t denominator,
                 unsigned decimals);

// Appends `value` with `decimals` decimals (at most 8) and a point as the decimal mark, rounded to
// nearest and halves away from 0, allowing for a computation's rounding error (1 part in 10^12:
// 0.59374999999999989 is taken for 0.59375 and shows as 0.5938); a value that rounds to 0 is
// written without a sign ("0.0000", never "-0.0000").
void AppendDecimal(std::string& out, double value, unsigned decimals);

}  // namespace quorvane
