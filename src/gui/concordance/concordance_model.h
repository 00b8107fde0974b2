// The concordance's rows as an item model: a few integers a row, the text cut when a row is shown.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "core/text/concordance.h"

namespace quorvane {

// Hits in blocks of a fixed size: millions of them grow a few thousand at a time without ever
// copying what is held or faulting in a new large block at once, so that no tick of a search
// that adds rows waits for either.
class HitChunks {
  public:
    HitChunks() = default;
    explicit HitChunks(std::span<const ConcordanceHit> hits) { Append(hits); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ConcordanceHit& operator[](std::size_t i) const {
        return chunks_[i >> kShift][i & (kChunk - 1)];
    }

    void Append(std::span<const ConcordanceHit> hits);
    // Every hit in order, in one vector.
    std::vector<ConcordanceHit> Flat() const;

  private:
    static constexpr unsigned kShift = 12;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;

    std::vector<std::vector<ConcordanceHit>> chunks_;  // each full but the last
    std::size_t size_ = 0;
};

// Columns "Line", "Left", "Hit", "Right"; one row per hit of `text`. The contexts are cut from
// the text only when a view asks for a cell, so that hundreds of thousands of rows cost the model
// a few integers each. A line break inside a context shows as kLineBreakMark.
class ConcordanceModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kLine, kLeft, kHit, kRight };
    static constexpr char16_t kLineBreakMark = 0x21B5;  // ↵

    explicit ConcordanceModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Starts again with no rows over `text`, which the rows to come point into.
    void Reset(std::shared_ptr<const std::string> text);
    // Appends rows, in the order given.
    void Append(std::span<const ConcordanceHit> hits);
    // Puts `hits` (the rows, reordered) in place of the rows; the selection goes.
    void Reorder(HitChunks hits);
    // The characters of context on each side; every context cell changes.
    void SetWidth(std::size_t width);

    const std::string& Text() const { return *text_; }
    const std::shared_ptr<const std::string>& SharedText() const { return text_; }
    std::size_t HitCount() const { return hits_.size(); }
    const ConcordanceHit& Hit(std::size_t row) const { return hits_[row]; }
    // Every row's hit in order, copied.
    std::vector<ConcordanceHit> Hits() const { return hits_.Flat(); }
    std::size_t Width() const { return width_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const std::string> text_ = std::make_shared<const std::string>();
    HitChunks hits_;
    std::size_t width_ = 40;
};

// A context as its cell shows it: each LF, CR and CR LF one kLineBreakMark, each TAB a space.
QString ShownContext(std::string_view utf8);

// Elides the left context on its left, so that the words next to the hit stay in view.
class ConcordanceDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace quorvane
