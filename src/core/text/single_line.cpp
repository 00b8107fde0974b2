// The cut at the first line break for single-line boxes.
#include "core/text/single_line.h"

#include <algorithm>

namespace quorvane {

namespace {

// U+2028 and U+2029 in UTF-8 are E2 80 A8 and E2 80 A9.
bool IsSeparatorAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && text[i + 1] == '\x80' &&
           (text[i + 2] == '\xA8' || text[i + 2] == '\xA9');
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view FirstLine(std::string_view text) {
    for (std::size_t i = text.find_first_of("\r\n\xE2"); i != std::string_view::npos;
         i = text.find_first_of("\r\n\xE2", i + 1)) {
        if (text[i] != '\xE2' || IsSeparatorAt(text, i))
            return text.substr(0, i);
    }
    return text;
}

BoxText KeepOneLine(std::string_view text, std::size_t caret) {
    // Cutting inside a character could join its halves into a break again elsewhere.
    caret = std::min(caret, text.size());
    while (caret > 0 && caret < text.size() && IsContinuationByte(text[caret]))
        --caret;
    if (FirstLine(text).size() == text.size())
        return {std::string(text), caret};
    const std::string_view before = FirstLine(text.substr(0, caret));
    const std::string_view after = FirstLine(text.substr(caret));
    BoxText kept{std::string(before), before.size()};
    kept.text += after;
    return kept;
}

}  // namespace quorvane
