// Saving the results table as a text file or a CSV file.
#include "core/io/results_file.h"

#include "core/io/file_io.h"
#include "core/table/grid_export.h"

namespace quorvane {

void SaveGridAsText(const Grid& grid, const std::string& path) {
    SaveFile(path, FormatGridAsText(grid));
}

void SaveGridAsCsv(const Grid& grid, const std::string& path) {
    SaveFile(path, FormatGridAsCsv(grid));
}

}  // namespace quorvane
