// How a single-line box keeps one line: the cut at the first line break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// The part of the UTF-8 `text` before its first line break: CR, LF, U+2028 LINE SEPARATOR or
// U+2029 PARAGRAPH SEPARATOR. All of `text` when it has none.
std::string_view FirstLine(std::string_view text);

// A single-line box's UTF-8 text and its caret, a byte offset into the text.
struct BoxText {
    std::string text;
    std::size_t caret = 0;

    friend bool operator==(const BoxText&, const BoxText&) = default;
};

// The box's text after an edit that left `text` with the caret at byte `caret`, as a single-line
// box keeps it. The box held one line before the edit, so a line break comes from what the edit
// put in just before the caret: that part keeps only what came before its first break (as a
// desktop single-line box keeps of a paste), the text after the caret stays up to its own first
// break. The caret follows what was kept. A text without a line break comes back as it is; a
// caret past the end or inside a multi-byte character moves back to the start of a character.
BoxText KeepOneLine(std::string_view text, std::size_t caret);

}  // namespace quorvane
