// The text of the source text box as the commands read it.
#include "app/memo_text.h"

#include <cstdint>
#include <cstring>

#include <QPlainTextEdit>
#include <QTextDocument>

#include "words/word_scanner.h"

namespace quorvane {

namespace {

bool IsLineBreak(char16_t c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// True when the four UTF-16 units at `p` are all ASCII.
bool FourAscii(const char16_t* p) {
    std::uint64_t units;
    std::memcpy(&units, p, sizeof units);
    return (units & 0xFF80'FF80'FF80'FF80u) == 0;
}

// Calls `ascii` with each run of ASCII units (as a pointer and a length) and `other` with each
// other code point of `text`, in order; line and paragraph separators go to `other` as LF.
template <class Ascii, class Other>
void ForEachPiece(QStringView text, Ascii&& ascii, Other&& other) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run_start = i;
        while (i + 4 <= n && FourAscii(p + i))
            i += 4;
        while (i < n && p[i] < 0x80)
            ++i;
        if (i > run_start)
            ascii(p + run_start, i - run_start);
        if (i == n)
            break;
        const char16_t c = p[i++];
        if (IsLineBreak(c)) {
            other(U'\n');
        } else if (IsHighSurrogate(c) && i < n && IsLowSurrogate(p[i])) {
            other(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            other(0xFFFD);
        } else {
            other(c);
        }
    }
}

std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

std::string MemoUtf8(QStringView text) {
    // Two passes over the text, measuring, then writing, with ASCII four units at a time: on a
    // large text several times faster than QString::toUtf8 and a replacement of the separators.
    std::size_t length = 0;
    ForEachPiece(
        text, [&](const char16_t*, qsizetype count) { length += static_cast<std::size_t>(count); },
        [&](char32_t c) { length += Utf8Length(c); });
    std::string utf8(length, '\0');
    char* out = utf8.data();
    auto ascii = [&](const char16_t* units, qsizetype count) {
        for (qsizetype k = 0; k < count; ++k)
            *out++ = static_cast<char>(units[k]);
    };
    auto other = [&](char32_t c) {
        switch (Utf8Length(c)) {
            case 1:
                *out++ = static_cast<char>(c);
                return;
            case 2:
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                break;
            case 3:
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                break;
            default:
                *out++ = static_cast<char>(0xF0 | (c >> 18));
                *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                break;
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    };
    ForEachPiece(text, ascii, other);
    return utf8;
}

std::string MemoText(const QPlainTextEdit& memo) {
    // toPlainText() would turn no-break spaces into spaces and so split words; the raw text keeps
    // them and marks each line break with a paragraph separator.
    return MemoUtf8(memo.document()->toRawText());
}

const MemoTextCache::Text& MemoTextCache::Read() {
    if (text_.revision == revision_)
        return text_;
    auto utf8 = std::make_shared<const std::string>(MemoText(memo_));
    text_ = Text{utf8, CountWords(*utf8), revision_};
    return text_;
}

}  // namespace quorvane
