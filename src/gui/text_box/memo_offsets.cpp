// Where the bytes of the text box's exact UTF-8 text stand in its document.
#include "gui/text_box/memo_offsets.h"

#include <algorithm>

#include <QTextDocument>

namespace quorvane::memo {

namespace {

constexpr char16_t kLs = 0x2028;

// One step through a block's text: a character (a surrogate pair is one) or a U+2028 break.
struct Step {
    int units = 1;
    std::uint64_t bytes = 0;
};

// The bytes of `text` in UTF-8, a lone surrogate as U+FFFD.
std::uint64_t PlainUtf8Bytes(QStringView text) {
    std::uint64_t bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            ++bytes;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// The step at unit `i` of `text`, as Utf8Reader writes it: a U+2028 as the characters of its
// kind (`line_break`), a lone surrogate as U+FFFD.
Step StepAt(QStringView text, qsizetype i, QStringView line_break) {
    const char16_t c = text[i].unicode();
    if (c < 0x80)
        return {1, 1};
    if (c < 0x800)
        return {1, 2};
    if (c == kLs)
        return {1, PlainUtf8Bytes(line_break)};
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {2, 4};
    return {1, 3};
}

// The bytes that `text` of a block stands for in the exact text.
std::uint64_t TextBytes(QStringView text, QStringView line_break) {
    std::uint64_t bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() < 0x80) {  // the common case, without a call
            ++bytes;
            ++i;
            continue;
        }
        const Step step = StepAt(text, i, line_break);
        bytes += step.bytes;
        i += step.units;
    }
    return bytes;
}

// Calls `visit(text, line_break)` for each fragment of `block` in order, with the characters its
// U+2028 breaks stand for.
template <typename Visit>
void ForEachFragment(const QTextBlock& block, Break default_kind, Visit&& visit) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const Break kind = BreakOf(fragment.charFormat());
        const QString text = fragment.text();
        if (!visit(QStringView(text),
                   BreakText(kind == Break::kNone ? Break::kDefault : kind, default_kind)))
            return;
    }
}

}  // namespace

MemoOffsets::MemoOffsets(const QTextDocument& document)
    : document_(document), default_kind_(DefaultBreak(document)), next_(document.firstBlock()) {
    if (next_.isValid()) {
        starts_.push_back(0);
        next_ = next_.next();
    }
}

std::uint64_t MemoOffsets::BlockBytes(const QTextBlock& block) const {
    std::uint64_t bytes = 0;
    ForEachFragment(block, default_kind_, [&](QStringView text, QStringView line_break) {
        bytes += TextBytes(text, line_break);
        return true;
    });
    return bytes;
}

void MemoOffsets::LearnUpTo(std::uint64_t offset) {
    while (next_.isValid() && starts_.back() < offset) {
        const QTextBlock previous = next_.previous();
        const std::uint64_t end = starts_.back() + BlockBytes(previous);
        starts_.push_back(end +
                          PlainUtf8Bytes(BreakText(BreakOf(next_.charFormat()), default_kind_)));
        next_ = next_.next();
    }
}

int MemoOffsets::PositionAt(std::uint64_t offset) {
    if (starts_.empty())
        return 0;
    LearnUpTo(offset + 1);
    // The last block that starts at or before the offset.
    const auto block_number =
        std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1;
    const QTextBlock block = document_.findBlockByNumber(static_cast<int>(block_number));
    std::uint64_t bytes = starts_[static_cast<std::size_t>(block_number)];
    int position = block.position();
    bool found = false;
    ForEachFragment(block, default_kind_, [&](QStringView text, QStringView line_break) {
        for (qsizetype i = 0; i < text.size();) {
            const Step step = StepAt(text, i, line_break);
            if (offset < bytes + step.bytes) {
                found = true;
                return false;
            }
            bytes += step.bytes;
            position += step.units;
            i += step.units;
        }
        return true;
    });
    return found ? position : block.position() + block.length() - 1;
}

int MemoOffsets::PositionAfter(std::uint64_t offset) {
    if (starts_.empty() || offset == 0)
        return 0;
    LearnUpTo(offset);
    // The last block whose text starts before the offset.
    const auto block_number =
        std::lower_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1;
    const QTextBlock block = document_.findBlockByNumber(static_cast<int>(block_number));
    std::uint64_t bytes = starts_[static_cast<std::size_t>(block_number)];
    int position = block.position();
    ForEachFragment(block, default_kind_, [&](QStringView text, QStringView line_break) {
        for (qsizetype i = 0; i < text.size() && bytes < offset;) {
            const Step step = StepAt(text, i, line_break);
            bytes += step.bytes;
            position += step.units;
            i += step.units;
        }
        return bytes < offset;
    });
    return position;
}

}  // namespace quorvane::memo
