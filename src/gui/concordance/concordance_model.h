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
    void Reorder(std::vector<ConcordanceHit> hits);
    // The characters of context on each side; every context cell changes.
    void SetWidth(std::size_t width);

    const std::string& Text() const { return *text_; }
    const std::shared_ptr<const std::string>& SharedText() const { return text_; }
    const std::vector<ConcordanceHit>& Hits() const { return hits_; }
    std::size_t Width() const { return width_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const std::string> text_ = std::make_shared<const std::string>();
    std::vector<ConcordanceHit> hits_;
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
