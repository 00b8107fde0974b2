// The results table as text: the clipboard text and the two file formats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/table/grid.h"

namespace quorvane {

// One line per row, header row first and all RowCount() rows, each line the three cells joined by
// `separator` and ended by CR LF. Cells go out byte for byte: no quoting, no trimming.
std::string FormatGridRows(const Grid& grid, std::string_view separator);

// The same text written at `out`, which has room for FormattedGridSize bytes; returns its end.
std::size_t FormattedGridSize(const Grid& grid, std::string_view separator);
char* FormatGridRowsInto(const Grid& grid, std::string_view separator, char* out);

// The text file format: two TABs between cells.
std::string FormatGridAsText(const Grid& grid);
// The CSV format for spreadsheets: ";" between cells.
std::string FormatGridAsCsv(const Grid& grid);
// The clipboard text: one TAB between cells.
inline constexpr std::string_view kClipboardSeparator = "\t";
std::string FormatGridForClipboard(const Grid& grid);

}  // namespace quorvane
