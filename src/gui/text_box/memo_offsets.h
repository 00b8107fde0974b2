// Where the bytes of the text box's exact UTF-8 text stand in its document.
#pragma once

#include <cstdint>
#include <vector>

#include <QTextBlock>

#include "gui/text_box/memo_document.h"

class QTextDocument;

namespace quorvane::memo {

// Turns byte offsets of ExactUtf8(document) into positions of `document`, for a selection of what
// a command found in the text. Positions are not UTF-16 offsets of the text: a CR LF is one
// position for two bytes, a cut one position for none, a surrogate pair two positions for four
// bytes. The byte offset of each block is worked out on the first offset that needs it and kept,
// so a text costs one pass however many offsets are asked. The document must not change while
// the object is used.
class MemoOffsets {
  public:
    explicit MemoOffsets(const QTextDocument& document);

    // The position of the character that holds byte `offset`; the end of the text for an offset
    // at or past its end; the end of the line for an offset inside a line break.
    int PositionAt(std::uint64_t offset);
    // The position just after the character that holds byte `offset` - 1: where a range of bytes
    // that ends at `offset` ends. 0 for offset 0.
    int PositionAfter(std::uint64_t offset);

  private:
    // Learns block starts until one lies at or past `offset` or the text ends.
    void LearnUpTo(std::uint64_t offset);
    std::uint64_t BlockBytes(const QTextBlock& block) const;

    const QTextDocument& document_;
    Break default_kind_;
    std::vector<std::uint64_t> starts_;  // the byte offset of the text of each block learnt
    QTextBlock next_;                    // the first block not learnt yet
};

}  // namespace quorvane::memo
