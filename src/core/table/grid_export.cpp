// Writing the results table as text lines.
#include "core/table/grid_export.h"

#include <cstring>

namespace quorvane {

std::size_t FormattedGridSize(const Grid& grid, std::string_view separator) {
    std::size_t size = 0;
    for (const Grid::Row& row : grid.Rows()) {
        size += row[0].size() + row[1].size() + row[2].size() + 2 * separator.size() + 2;
    }
    return size;
}

char* FormatGridRowsInto(const Grid& grid, std::string_view separator, char* out) {
    auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    for (const Grid::Row& row : grid.Rows()) {
        put(row[0]);
        put(separator);
        put(row[1]);
        put(separator);
        put(row[2]);
        put("\r\n");
    }
    return out;
}

std::string FormatGridRows(const Grid& grid, std::string_view separator) {
    std::string text(FormattedGridSize(grid, separator), '\0');
    FormatGridRowsInto(grid, separator, text.data());
    return text;
}

std::string FormatGridAsText(const Grid& grid) {
    return FormatGridRows(grid, "\t\t");
}

std::string FormatGridAsCsv(const Grid& grid) {
    return FormatGridRows(grid, ";");
}

std::string FormatGridForClipboard(const Grid& grid) {
    return FormatGridRows(grid, kClipboardSeparator);
}

}  // namespace quorvane
