// The text box's document form: short blocks with the kind of every line break kept.
#include "gui/text_box/memo_document.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QVariant>

#include "core/base/large_memory.h"

namespace quorvane::memo {

namespace {

constexpr const char* kDefaultBreakName = "quorvaneDefaultBreak";
constexpr char16_t kLs = 0x2028;

Break KindOfChar(char16_t c) {
    switch (c) {
        case u'\n':
            return Break::kLf;
        case u'\r':
            return Break::kCr;
        case 0x2028:
            return Break::kLineSeparator;
        case 0x2029:
            return Break::kParagraphSeparator;
        case 0xFDD0:
            return Break::kFdd0;
        case 0xFDD1:
            return Break::kFdd1;
        default:
            return Break::kDefault;
    }
}

// The characters that stand for a line break (see KindOfChar).
bool IsBreakChar(char16_t c) {
    if (c > u'\r' && c < 0x2028)
        return false;
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

// True when a block may not end just before `next`: the middle of a surrogate pair, or a character
// that joins the one before it.
bool JoinsPrevious(QChar next) {
    return next.isLowSurrogate() || next.isMark() || next.unicode() == 0x200D;
}

}  // namespace

Break DefaultBreak(const QTextDocument& document) {
    const QVariant v = document.property(kDefaultBreakName);
    return v.isValid() ? static_cast<Break>(v.toInt()) : Break::kLf;
}

void SetDefaultBreak(QTextDocument& document, Break kind) {
    document.setProperty(kDefaultBreakName, static_cast<int>(kind));
}

Break FirstBreak(std::string_view utf8) {
    const std::size_t at = utf8.find_first_of("\r\n");
    if (at == std::string_view::npos || utf8[at] == '\n')
        return Break::kLf;
    return at + 1 < utf8.size() && utf8[at + 1] == '\n' ? Break::kCrLf : Break::kCr;
}

Break FirstBreak(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return Break::kLf;
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? Break::kCrLf : Break::kCr;
    }
    return Break::kLf;
}

Break BreakOf(const QTextCharFormat& format) {
    const QVariant v = format.property(kBreakProperty);
    return v.isValid() ? static_cast<Break>(v.toInt()) : Break::kDefault;
}

QTextCharFormat FormatFor(Break kind) {
    QTextCharFormat format;
    if (kind != Break::kDefault)
        format.setProperty(kBreakProperty, static_cast<int>(kind));
    return format;
}

QStringView BreakText(Break kind, Break default_kind) {
    static const char16_t kTexts[][3] = {u"",       u"\n",     u"\r\n",   u"\r", u"\u2028",
                                         u"\u2029", u"\uFDD0", u"\uFDD1", u""};
    if (kind == Break::kDefault)
        kind = default_kind;
    return QStringView(kTexts[static_cast<int>(kind)]);
}

bool IsCutBefore(const QTextBlock& block) {
    return block.isValid() && block.previous().isValid() &&
           BreakOf(block.charFormat()) == Break::kNone;
}

// --- Writing ---------------------------------------------------------------------------------

TextWriter::TextWriter(QTextCursor& cursor, Break default_kind, Limits limits)
    : cursor_(cursor),
      default_kind_(default_kind),
      limits_(limits),
      block_format_(cursor.blockFormat()),
      run_(cursor.positionInBlock()) {}

void TextWriter::Write(QStringView text) {
    qsizetype i = 0;
    if (held_cr_) {
        held_cr_ = false;
        const bool lf_follows = !text.isEmpty() && text[0] == u'\n';
        LineBreak(lf_follows ? Break::kCrLf : Break::kCr);
        i = lf_follows ? 1 : 0;
    }
    for (; i < text.size(); ++i) {
        // Characters that are no line break, while the block is short of its target, go in as
        // one piece; the last of them takes the way below, which may end the block after it.
        qsizetype plain = 0;
        const qsizetype room = std::min<qsizetype>(limits_.target - run_ - 1, text.size() - i);
        while (plain < room && !IsBreakChar(text[i + plain].unicode()))
            ++plain;
        if (plain > 0) {
            pending_.append(text.mid(i, plain));
            run_ += static_cast<int>(plain);
            i += plain;
            if (i == text.size())
                break;
        }
        const char16_t c = text[i].unicode();
        Break kind = KindOfChar(c);
        if (kind == Break::kCr) {
            if (i + 1 == text.size()) {
                held_cr_ = true;
                break;
            }
            if (text[i + 1] == u'\n') {
                kind = Break::kCrLf;
                ++i;
            }
        }
        if (kind != Break::kDefault) {
            LineBreak(kind);
            continue;
        }
        if (run_ >= limits_.hard && !JoinsPrevious(QChar(c)))
            Cut();
        pending_.append(QChar(c));
        ++run_;
        if (run_ >= limits_.target && IsSpace(c))
            Cut();
    }
    if (pending_.size() >= (1 << 16))
        Flush();
}

void TextWriter::Finish() {
    if (held_cr_) {
        held_cr_ = false;
        LineBreak(Break::kCr);
    }
    Flush();
}

void TextWriter::LineBreak(Break kind) {
    if (kind == default_kind_)
        kind = Break::kDefault;
    const bool ends_block = run_ >= limits_.target;
    run_ = ends_block ? 0 : run_ + 1;
    if (kind == Break::kDefault) {
        // One insertText call turns '\n' into a block end and keeps U+2028 inside the block.
        pending_.append(ends_block ? QChar(u'\n') : QChar(kLs));
        return;
    }
    Flush();
    if (ends_block) {
        cursor_.insertBlock(block_format_, FormatFor(kind));
        return;
    }
    cursor_.insertText(QString(QChar(kLs)), FormatFor(kind));
}

void TextWriter::Cut() {
    Flush();
    cursor_.insertBlock(block_format_, FormatFor(Break::kNone));
    run_ = 0;
}

void TextWriter::Flush() {
    if (pending_.isEmpty())
        return;
    cursor_.insertText(pending_, plain_);
    pending_.clear();
}

// --- Reading ---------------------------------------------------------------------------------

namespace {

// Calls `text(piece)` for the exact text of `block` from unit `from` to unit `to`: the text of its
// fragments, each U+2028 replaced by the characters of its kind.
template <typename TextFn>
void VisitBlock(const QTextBlock& block, int from, int to, Break default_kind, TextFn&& text) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (end <= from || start >= to)
            continue;
        const QString whole = fragment.text();
        const int first = std::max(from, start);
        const QStringView part = QStringView(whole).mid(first - start, std::min(to, end) - first);
        const Break kind = BreakOf(fragment.charFormat());
        const QStringView line_break =
            BreakText(kind == Break::kNone ? Break::kDefault : kind, default_kind);
        qsizetype done = 0;
        for (qsizetype ls = part.indexOf(QChar(kLs)); ls >= 0;
             ls = part.indexOf(QChar(kLs), done)) {
            text(part.mid(done, ls - done));
            text(line_break);
            done = ls + 1;
        }
        text(part.mid(done));
    }
}

}  // namespace

void AppendExactText(const QTextDocument& document, int from, int to, QString& out) {
    const Break default_kind = DefaultBreak(document);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int begin = block.position();
        if (begin > to)
            break;
        if (begin > from)  // the block end before this block lies in the range
            out += BreakText(BreakOf(block.charFormat()), default_kind);
        VisitBlock(block, from - begin, to - begin, default_kind,
                   [&](QStringView piece) { out += piece; });
    }
}

QString ExactText(const QTextDocument& document) {
    QString out;
    AppendExactText(document, 0, document.characterCount() - 1, out);
    return out;
}

std::optional<QString> ExactTextIfAllDefault(const QTextDocument& document) {
    // A character's format is one of these: none with a kind, no break with a kind of its own.
    const QList<QTextFormat> formats = document.allFormats();
    if (std::any_of(formats.begin(), formats.end(),
                    [](const QTextFormat& format) { return format.hasProperty(kBreakProperty); }))
        return std::nullopt;
    QString text = document.toRawText();
    const QString line_break = BreakText(Break::kDefault, DefaultBreak(document)).toString();
    text.replace(QChar(QChar::ParagraphSeparator), line_break);
    text.replace(QChar(kLs), line_break);
    return text;
}

Utf8Reader::Utf8Reader(const QTextDocument& document)
    : document_(document), block_(document.firstBlock()), default_kind_(DefaultBreak(document)) {
    // Room for a text of mostly one-byte characters at once: growing a large string on the way
    // copies it, a wait of tens of milliseconds in one slice.
    const auto units = static_cast<std::size_t>(document.characterCount());
    out_.reserve(units + units / 8);
    AdviseHugePages(out_.data(), out_.capacity());
}

std::string_view Utf8Reader::Encode(QStringView text) {
    // Encoded into a small buffer first: growing the text by the worst case (three bytes a unit)
    // would write zeros over three times the text, the slowest part of reading it.
    const auto room = static_cast<std::size_t>(encoder_.requiredSpace(text.size()));
    if (piece_.size() < room)
        piece_.resize(room);
    const char* end = encoder_.appendToBuffer(piece_.data(), text);
    return {piece_.data(), static_cast<std::size_t>(end - piece_.data())};
}

void Utf8Reader::Append(QStringView text) {
    if (!text.isEmpty())
        out_.append(Encode(text));
}

void Utf8Reader::AppendBlock(const QTextBlock& block) {
    // The block's fragments hold its text, not its end.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QString text = fragment.text();
        const Break kind = BreakOf(fragment.charFormat());
        const QStringView line_break =
            BreakText(kind == Break::kNone ? Break::kDefault : kind, default_kind_);
        // Every U+2028 of a fragment stands for the same line break. The fragment goes to the
        // encoder in one piece, not one piece a line: most lines are short, and a call per line
        // took most of the time of reading an ordinary text.
        if (line_break.size() == 1) {
            text.replace(QChar(kLs), line_break[0]);
            Append(text);
            continue;
        }
        // CR LF: each LF made of a U+2028 gets its CR when the piece joins the text (the text of
        // a block holds no LF of its own).
        text.replace(QChar(kLs), QChar(u'\n'));
        const std::string_view encoded = Encode(text);
        for (std::size_t done = 0; done < encoded.size();) {
            const std::size_t lf = std::min(encoded.find('\n', done), encoded.size());
            out_.append(encoded.substr(done, lf - done));
            if (lf < encoded.size())
                out_.append("\r\n");
            done = lf + 1;
        }
    }
}

bool Utf8Reader::ReadSome(int budget_ms) {
    QElapsedTimer timer;
    timer.start();
    int blocks = 0;
    while (block_.isValid()) {
        if (block_ != document_.firstBlock())
            Append(BreakText(BreakOf(block_.charFormat()), default_kind_));
        AppendBlock(block_);
        block_ = block_.next();
        if (++blocks % 16 == 0 && timer.elapsed() >= budget_ms)
            break;
    }
    return !block_.isValid();
}

double Utf8Reader::ReadShare() const {
    if (!block_.isValid())
        return 1.0;
    return static_cast<double>(block_.position()) /
           static_cast<double>(std::max(document_.characterCount(), 1));
}

std::string ExactUtf8(const QTextDocument& document) {
    Utf8Reader reader(document);
    while (!reader.ReadSome(1000)) {
    }
    return reader.Take();
}

// --- Splitting -------------------------------------------------------------------------------

namespace {

// Where to cut the block with text `text`: the offset of a U+2028 to turn into a block end
// (returned negative, minus one), else the offset after which the block ends.
int CutPoint(const QString& text, Limits limits) {
    const int high = std::min(limits.target, static_cast<int>(text.size()) - 1);
    const int low = limits.target / 2;
    for (int i = high; i >= low; --i) {
        if (text[i].unicode() == kLs)
            return -i - 1;
    }
    for (int i = high; i >= low; --i) {
        if (IsSpace(text[i].unicode()))
            return i + 1;
    }
    int cut = high;
    while (cut > low && JoinsPrevious(text[cut]))
        --cut;
    return cut;
}

}  // namespace

int SplitLongBlocks(QTextDocument& document, int from, int to, Limits limits) {
    int cuts = 0;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;) {
        if (block.length() - 1 <= limits.hard) {
            block = block.next();
            continue;
        }
        const int point = CutPoint(block.text(), limits);
        if (point < 0) {
            // The line break stays what it was; only its place changes from a U+2028 to a block
            // end.
            const int at = block.position() - point - 1;
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.insertBlock(block.blockFormat(), FormatFor(BreakOf(cursor.charFormat())));
        } else {
            cursor.setPosition(block.position() + point);
            cursor.insertBlock(block.blockFormat(), FormatFor(Break::kNone));
        }
        ++cuts;
        block = cursor.block();  // the second half, which may still be too long
        to = std::max(to, block.position());
    }
    return cuts;
}

}  // namespace quorvane::memo
