// The results table: three columns of text cells under a header row.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// Columns 0 "Word", 1 "Frequency", 2 "Rank"; row 0 is the header row, rows 1 to RowCount() - 1
// hold data. Every cell is a text; a cell never written or cleared is "".
class Grid {
  public:
    static constexpr int kColumnCount = 3;
    static constexpr std::size_t kInitialRowCount = 500;
    using Row = std::array<std::string, kColumnCount>;

    explicit Grid(std::size_t row_count = kInitialRowCount) : rows_(row_count) {}

    std::size_t RowCount() const { return rows_.size(); }
    // Rows added are empty; rows cut off are gone.
    void SetRowCount(std::size_t row_count) { rows_.resize(row_count); }

    // Column 0 to 2, row below RowCount(); anything else is a programming error.
    const std::string& Cell(int column, std::size_t row) const {
        return rows_.at(row).at(static_cast<std::size_t>(column));
    }
    void SetCell(int column, std::size_t row, std::string text) {
        rows_.at(row).at(static_cast<std::size_t>(column)) = std::move(text);
    }

    const Row& RowAt(std::size_t row) const { return rows_.at(row); }
    std::vector<Row>& Rows() { return rows_; }
    const std::vector<Row>& Rows() const { return rows_; }

    // Empties one column's cells in every row, the header row included.
    void ClearColumn(int column);
    // Empties every cell; the rows stay.
    void ClearAll();

  private:
    std::vector<Row> rows_;
};

}  // namespace quorvane
