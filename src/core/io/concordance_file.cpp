// Saving a concordance as a text file, a CSV file or an Excel workbook.
#include "core/io/concordance_file.h"

#include "core/io/file_io.h"
#include "core/io/xlsx_file.h"

namespace quorvane {

// Turns search hits into a saved file, either as one formatted string handed to SaveFile or as a
// workbook whose cells a callback makes on demand. The callback shares one text buffer and one
// context between calls, so column 0 of a row must be asked for before its columns 1 and 3.
void SaveConcordance(std::string_view text, std::span<const ConcordanceHit> hits, std::size_t width,
                     ConcordanceFormat format, const std::string& path) {
    SaveFile(path, FormatConcordance(text, hits, width, format));
}

void SaveConcordanceAsXlsx(std::string_view text, std::span<const ConcordanceHit> hits,
                           std::size_t width, const std::string& path) {
    // One row more than the hits, for the titles: 3 hits give 4 rows, and row 3 shows hits[2].
    const XlsxTable table{"Concordance",
                          hits.size() + 1,
                          {{},
                           {.numbers = false, .width = 48, .right_aligned = true},
                           {.numbers = false, .width = 16},
                           {.numbers = false, .width = 48}}};
    // Backs the view returned for a hit's cell, which holds only until the next such call
    // overwrites it.
    std::string cell;
    ConcordanceContext context;
    SaveXlsxWorkbook(path, table, [&](std::size_t row, std::size_t column) -> std::string_view {
        if (row == 0)
            return kConcordanceTitles[column];
        const ConcordanceHit& hit = hits[row - 1];
        cell.clear();
        switch (column) {
            case 0:
                // Found once per row and kept for both context columns.
                context = ContextOf(text, hit.begin, hit.end, width);
                cell = std::to_string(hit.line);
                break;
            case 1:
                AppendOnOneLine(context.left, cell);
                break;
            case 2:
                AppendOnOneLine(text.substr(hit.begin, hit.end - hit.begin), cell);
                break;
            default:
                AppendOnOneLine(context.right, cell);
        }
        return cell;
    });
}

}  // namespace quorvane
