// The text box's text as the commands read it: UTF-8 with LF line breaks.
#include "app/memo_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace quorvane {
namespace {

TEST(MemoUtf8, ConvertsEveryCharacterAndTurnsLineBreaksIntoLf) {
    struct Row {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    // U+20AC is E2 82 AC in UTF-8 and U+2028 is E2 80 A8, so a replacement that looked at the
    // first byte alone would damage the euro sign. A lone surrogate has no UTF-8 form and becomes
    // U+FFFD, the bytes EF BF BD.
    const std::vector<Row> rows = {
        {"empty", u"", ""},
        {"ascii", u"one two", "one two"},
        {"accented letter", u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9"},
        {"no-break space kept", u"a\u00a0b", "a\xC2\xA0" "b"},
        {"euro sign shares a lead byte with the separators", u"5\u20ac", "5\xE2\x82\xAC"},
        {"four-byte character", u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},
        {"lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDC00), "a\xEF\xBF\xBD"},
        {"paragraph separators", u"\u2029one\u2029\u2029two\u2029", "\none\n\ntwo\n"},
        {"line separator", u"one\u2028two", "one\ntwo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The length is passed because fromUtf16 would otherwise read up to a terminating zero;
        // the empty row passes 0.
        QString text = QString::fromUtf16(row.text.data(), static_cast<qsizetype>(row.text.size()));
        EXPECT_EQ(MemoUtf8(text), row.expected);
    }
}

}  // namespace
}  // namespace quorvane
