// The text of the source text box as the commands read it.
#include "gui/memo_text.h"

#include <string_view>

#include <unicode/ustring.h>

#include <QPlainTextEdit>
#include <QTextDocument>

#include "core/text/word_scanner.h"

namespace quorvane {

namespace {

// The text box marks line breaks with these; the commands see LF.
constexpr std::string_view kParagraphSeparator = "\u2029";
constexpr std::string_view kLineSeparator = "\u2028";

// Replaces every line and paragraph separator of `utf8` by LF, in place.
void ReplaceSeparators(std::string& utf8) {
    std::size_t out = utf8.find('\xE2');
    if (out == std::string::npos)
        return;
    for (std::size_t in = out; in < utf8.size();) {
        std::string_view rest = std::string_view(utf8).substr(in, 3);
        if (rest == kParagraphSeparator || rest == kLineSeparator) {
            utf8[out++] = '\n';
            in += 3;
        } else {
            utf8[out++] = utf8[in++];
        }
    }
    utf8.resize(out);
}

}  // namespace

std::string MemoUtf8(QStringView text) {
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const auto size = static_cast<int32_t>(text.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &length, units, size, 0xFFFD, nullptr, &status);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), length, &length, units, size, 0xFFFD, nullptr, &status);
    ReplaceSeparators(utf8);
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
