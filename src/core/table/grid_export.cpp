// Writing the results table as text lines.
#include "core/table/grid_export.h"

namespace quorvane {

std::string FormatGridRows(const Grid& grid, std::string_view separator) {
    std::size_t size = 0;
    for (const Grid::Row& row : grid.Rows()) {
        size += row[0].size() + row[1].size() + row[2].size() + 2 * separator.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const Grid::Row& row : grid.Rows()) {
        text += row[0];
        text += separator;
        text += row[1];
        text += separator;
        text += row[2];
        text += "\r\n";
    }
    return text;
}

std::string FormatGridAsText(const Grid& grid) {
    return FormatGridRows(grid, "\t\t");
}

std::string FormatGridAsCsv(const Grid& grid) {
    return FormatGridRows(grid, ";");
}

std::string FormatGridForClipboard(const Grid& grid) {
    return FormatGridRows(grid, "\t");
}

}  // namespace quorvane
