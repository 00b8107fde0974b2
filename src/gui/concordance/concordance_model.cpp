// The concordance's rows as an item model: a few integers a row, the text cut when a row is shown.
#include "gui/concordance/concordance_model.h"

#include <algorithm>
#include <utility>

#include "core/table/concordance_table.h"
#include "gui/common/control_text.h"
#include "gui/main_window/grid_model.h"

namespace quorvane {

void HitChunks::Append(std::span<const ConcordanceHit> hits) {
    while (!hits.empty()) {
        if (size_ % kChunk == 0) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunk);
        }
        std::vector<ConcordanceHit>& last = chunks_.back();
        const std::size_t taken = std::min(hits.size(), kChunk - last.size());
        last.insert(last.end(), hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(taken));
        size_ += taken;
        hits = hits.subspan(taken);
    }
}

std::vector<ConcordanceHit> HitChunks::Flat() const {
    std::vector<ConcordanceHit> flat;
    flat.reserve(size_);
    for (const std::vector<ConcordanceHit>& chunk : chunks_)
        flat.insert(flat.end(), chunk.begin(), chunk.end());
    return flat;
}

void ConcordanceModel::Reset(std::shared_ptr<const std::string> text) {
    beginResetModel();
    text_ = std::move(text);
    hits_ = HitChunks();
    endResetModel();
}

void ConcordanceModel::Append(std::span<const ConcordanceHit> hits) {
    if (hits.empty())
        return;
    const int first = static_cast<int>(hits_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(hits.size()) - 1);
    hits_.Append(hits);
    endInsertRows();
}

void ConcordanceModel::Reorder(HitChunks hits) {
    beginResetModel();
    hits_ = std::move(hits);
    endResetModel();
}

void ConcordanceModel::SetWidth(std::size_t width) {
    width_ = width;
    if (!hits_.empty())
        emit dataChanged(index(0, kLeft), index(rowCount() - 1, kRight), {Qt::DisplayRole});
}

int ConcordanceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int ConcordanceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kConcordanceTitles));
}

QVariant ConcordanceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const bool right = index.column() == kLine || index.column() == kLeft;
        return QVariant::fromValue((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const ConcordanceHit& hit = Hit(static_cast<std::size_t>(index.row()));
    switch (index.column()) {
        case kLine:
            return QString::number(hit.line);
        case kHit:
            // A word may be a whole line of a million letters: the view gets what it can show.
            return ShownCellText(
                ShownContext(std::string_view(*text_).substr(hit.begin, hit.end - hit.begin)));
        default: {
            const ConcordanceContext context = ContextOf(*text_, hit.begin, hit.end, width_);
            return ShownContext(index.column() == kLeft ? context.left : context.right);
        }
    }
}

QVariant ConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return TextFromUtf8(kConcordanceTitles[section]);
}

QString ShownContext(std::string_view utf8) {
    QString text = TextFromUtf8(utf8);
    text.replace(QStringLiteral("\r\n"), QString(QChar(ConcordanceModel::kLineBreakMark)));
    text.replace(QChar(u'\r'), QChar(ConcordanceModel::kLineBreakMark));
    text.replace(QChar(u'\n'), QChar(ConcordanceModel::kLineBreakMark));
    text.replace(QChar(u'\t'), QChar(u' '));
    return text;
}

void ConcordanceDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == ConcordanceModel::kLeft)
        option->textElideMode = Qt::ElideLeft;
}

}  // namespace quorvane
