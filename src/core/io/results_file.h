// Saving the results table as a text file or a CSV file.
#pragma once

#include <string>

#include "core/table/grid.h"

namespace quorvane {

// Save FormatGridAsText or FormatGridAsCsv of `grid` as the file at `path` (see SaveFile).
void SaveGridAsText(const Grid& grid, const std::string& path);
void SaveGridAsCsv(const Grid& grid, const std::string& path);

}  // namespace quorvane
