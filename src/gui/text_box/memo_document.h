// The text box's document form: a text held in short blocks, each line break marked with its kind,
// so that long lines lay out fast and the text comes back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvane::memo {

// Qt lays out a block (paragraph) as a whole, at a cost that grows with the square of its length
// for a run without a break opportunity, and again for every edit inside it. So no block of the
// document grows much beyond Limits::target UTF-16 units: a line break inside a block is a U+2028
// character, and a line longer than a block is cut into several blocks.
//
// A block end (the block separator) and every U+2028 is a line break whose kind is kept in the
// character format of that character (kBreakProperty). Qt moves, deletes and restores a character
// together with its format on typing, cutting, undo and redo, so the kinds never drift out of
// step with the text. A break without the property is the document's default break.
enum class Break : int {
    kDefault = 0,
    kLf,
    kCrLf,
    kCr,
    kLineSeparator,       // U+2028 of the text itself
    kParagraphSeparator,  // U+2029, which Qt would also turn into a block end
    kFdd0,                // U+FDD0 and U+FDD1: Qt's marks of frame starts and ends
    kFdd1,
    kNone,  // a block end that stands for nothing: where a long line was cut
};

inline constexpr int kBreakProperty = QTextFormat::UserProperty + 0x2B7;

// Block lengths in UTF-16 units: a block ends at the first line break after `target` units, else
// after a space or TAB, else anywhere at `hard` units (never inside a surrogate pair or before a
// combining mark). 8 K keeps a key press under 10 ms even for a run of letters without a space;
// 16 K already costs 50 ms.
struct Limits {
    int target = 8192;
    int hard = 8192 + 1024;
};

// The document's default break (LF, CR LF or CR): the first line break of the opened text.
Break DefaultBreak(const QTextDocument& document);
void SetDefaultBreak(QTextDocument& document, Break kind);

// The kind of the first CR or LF line break of `text`; LF when it has none.
Break FirstBreak(std::string_view utf8);
Break FirstBreak(QStringView text);

// The kind of a U+2028 character or block separator with character format `format`.
Break BreakOf(const QTextCharFormat& format);
QTextCharFormat FormatFor(Break kind);

// The characters that `kind` stands for, `default_kind` for Break::kDefault; none for a cut.
QStringView BreakText(Break kind, Break default_kind);

// True when the block end before `block` stands for nothing (a cut).
bool IsCutBefore(const QTextBlock& block);

// Writes a text at a cursor in the document's form. Each call of Write inserts what it can; the
// caller wraps the calls in an edit block so that the layout hears of them once.
class TextWriter {
  public:
    TextWriter(QTextCursor& cursor, Break default_kind, Limits limits);

    // A CR at the end of `text` waits for the next call: it may be the first half of a CR LF.
    void Write(QStringView text);
    // Writes what is still held back.
    void Finish();
    // Inserts the text written so far, but for a CR that may still become a CR LF.
    void Flush();

  private:
    void LineBreak(Break kind);
    void Cut();

    QTextCursor& cursor_;
    Break default_kind_;
    Limits limits_;
    QTextCharFormat plain_;
    QTextBlockFormat block_format_;
    QString pending_;  // text and default breaks not yet inserted
    int run_ = 0;      // units of the current block so far
    bool held_cr_ = false;
};

// Appends the exact text of the document from position `from` to `to` to `out`. Positions are not
// text offsets: a CR LF is one position for two characters, a cut one position for none.
void AppendExactText(const QTextDocument& document, int from, int to, QString& out);
QString ExactText(const QTextDocument& document);
// The same at once from the document's raw text, when no character has a line break kind of its
// own; nothing otherwise. Reading a text of millions of blocks block by block takes seconds, as
// every block costs searches in the document's trees.
std::optional<QString> ExactTextIfAllDefault(const QTextDocument& document);

// Reads the document's exact text as UTF-8, some blocks a call. A lone surrogate becomes U+FFFD.
// The document must not change between calls.
class Utf8Reader {
  public:
    explicit Utf8Reader(const QTextDocument& document);

    // Reads blocks for about `budget_ms` (at least 16 blocks); true when the whole text is read.
    bool ReadSome(int budget_ms);
    // The share of the document read so far, 0 to 1.
    double ReadShare() const;
    std::string Take() { return std::move(out_); }

  private:
    void AppendBlock(const QTextBlock& block);
    void Append(QStringView text);
    std::string_view Encode(QStringView text);  // valid until the next call

    const QTextDocument& document_;
    QTextBlock block_;
    Break default_kind_;
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::string out_;
    std::vector<char> piece_;  // one piece encoded, before it joins out_
};

// The whole exact text of `document` as UTF-8, at once.
std::string ExactUtf8(const QTextDocument& document);

// Cuts every block between positions `from` and `to` that is longer than `limits.hard` units: at
// a U+2028 near the target (which becomes a block end of the same kind, the text unchanged), else
// after a space, else anywhere. Returns the number of cuts made.
int SplitLongBlocks(QTextDocument& document, int from, int to, Limits limits);

}  // namespace quorvane::memo
