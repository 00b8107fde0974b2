// Saving a concordance as a text file, a CSV file or an Excel workbook.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/table/concordance_table.h"

namespace quorvane {

// Saves FormatConcordance(text, hits, width, format) as the file at `path` (see SaveFile: all or
// nothing).
void SaveConcordance(std::string_view text, std::span<const ConcordanceHit> hits, std::size_t width,
                     ConcordanceFormat format, const std::string& path);

// Saves the same rows as an Excel workbook of one sheet "Concordance" (see SaveXlsxWorkbook): the
// title row, then the line of each hit as a number and its contexts and the hit as text (a
// context that reads as a number stays text), each TAB and line break written as a space.
void SaveConcordanceAsXlsx(std::string_view text, std::span<const ConcordanceHit> hits,
                           std::size_t width, const std::string& path);

}  // namespace quorvane
