// The text box's editing rules, on a box with tiny blocks so that cuts are everywhere: the text
// comes back exactly through loading, keys at cuts, Enter, pastes, undo and redo, and no block
// outgrows its limit.
#include "gui/text_box/memo_edit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <utility>
#include <vector>

// Shows a QString in a failure message as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace quorvane::memo {
namespace {

constexpr Limits kTiny{.target = 8, .hard = 12};

std::string Utf8Of(const QTextDocument& document) {
    Utf8Reader reader(document);
    while (!reader.ReadSome(1)) {
    }
    return reader.Take();
}

int LongestBlock(const QTextDocument& document) {
    int longest = 0;
    for (QTextBlock b = document.firstBlock(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    return longest;
}

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

struct Case {
    const char* name;
    std::u16string text;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"empty", u""},
        {"lf", u"one two\nthree four five six seven\neight\n"},
        {"crlf", u"one two\r\nthree four five six seven\r\neight\r\n"},
        {"lone cr", u"one\rtwo three four five six\rseven"},
        {"trailing cr", u"abc def ghi jkl\r"},
        {"mixed", u"a\r\nb\nc\rd\r\n\r\n\n\r\re\u2028f\u2029g\uFDD0h\uFDD1i"},
        {"separators first", u"\u2028\u2029\uFDD0\uFDD1x\r\n"},
        {"nbsp bom", u"\uFEFFa\u00A0b c\u00A0\u00A0d\u202Fe"},
        {"surrogates", u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x"},
        {"marks", u"aaaaaaaaaaaa\u0301\u0301\u0301bbbbbbbbbbbbbbbbbbbbbb"},
        {"long run", std::u16string(100, u'a')},
        {"long line", u"lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod"},
        {"breaks only", u"\n\n\r\n\r\r\n\u2028\u2028\u2029"},
        {"long lines crlf", u"aaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\r\n"},
    };
    return cases;
}

std::string ToUtf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Length of the exact text from the start of the document to `position`.
int ExactTextLength(const MemoEdit& edit, int position) {
    QString text;
    AppendExactText(*edit.document(), 0, position, text);
    return static_cast<int>(text.size());
}

class MemoTest : public ::testing::Test {
  protected:
    void SetUp() override { edit.SetLimits(kTiny); }

    MemoEdit edit;
};

TEST_F(MemoTest, TextComesBackExactlyAfterSetAndLoad) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromStdU16String(c.text);
        edit.SetText(text);
        EXPECT_EQ(edit.Text(), text);
        EXPECT_EQ(Utf8Of(*edit.document()), ToUtf8(c.text));
        // A cut waits for the end of a run of combining marks.
        EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard + 4);
        // A CR LF split between two slices is still one line break, not two.
        const int characters = edit.document()->characterCount();

        // QPlainTextEdit's own setter, called on the box, puts the text in the same form.
        edit.setPlainText(text);
        EXPECT_EQ(edit.Text(), text);
        EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard + 4);
        EXPECT_EQ(edit.document()->characterCount(), characters);

        for (std::size_t slice :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1000}}) {
            SCOPED_TRACE(slice);
            edit.set_slice_bytes(slice);
            edit.BeginLoad(std::make_shared<const std::string>(ToUtf8(c.text)));
            while (!edit.LoadSome(std::chrono::milliseconds(0))) {
            }
            EXPECT_EQ(edit.Text(), text);
            EXPECT_EQ(Utf8Of(*edit.document()), ToUtf8(c.text));
            EXPECT_EQ(edit.document()->characterCount(), characters);
        }
    }
}

TEST_F(MemoTest, CancelPutsThePreviousTextBack) {
    edit.SetText(u"previous\r\ntext");
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, "XY");
    const QString before = edit.Text();
    edit.set_slice_bytes(3);
    edit.BeginLoad(std::make_shared<const std::string>("new text that is long enough"));
    edit.LoadSome(std::chrono::milliseconds(0));
    EXPECT_TRUE(edit.isReadOnly());
    edit.CancelLoad();
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.Text(), before);
    edit.undo();  // the undo steps came back with the document
    EXPECT_EQ(edit.Text(), u"previous\r\ntext");
}

// Each block's exact text and the kind of the break before it: the document's whole form.
std::vector<std::pair<QString, int>> Blocks(const QTextDocument& document) {
    std::vector<std::pair<QString, int>> blocks;
    for (QTextBlock b = document.firstBlock(); b.isValid(); b = b.next()) {
        QString text;
        AppendExactText(document, b.position(), b.position() + b.length() - 1, text);
        blocks.emplace_back(text, static_cast<int>(BreakOf(b.charFormat())));
    }
    return blocks;
}

// Selects from `anchor` to `position`; -1 stands for the end.
void Select(QPlainTextEdit& edit, int anchor, int position) {
    const int end = edit.document()->characterCount() - 1;
    anchor = anchor < 0 ? end : anchor;
    position = position < 0 ? end : position;
    QTextCursor cursor(edit.document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// A paste in slices (as a large paste goes in) leaves the document, the caret and the undo step
// exactly as one insertion does, whatever the slices and the text around it.
TEST_F(MemoTest, APasteInSlicesEqualsOneInsertion) {
    const QString around = QStringLiteral("ab\r\ncdefghijklmnop\rq\nr");
    struct Place {
        const char* name;
        int anchor;
        int position;
    };
    for (const Place& place :
         {Place{"at the start", 0, 0}, Place{"inside a long line", 7, 7},
          Place{"over a selection across breaks", 4, 12}, Place{"at the end", -1, -1}}) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(place.name) + ", " + c.name);
            const QString text = QString::fromStdU16String(c.text);
            edit.SetText(around);
            const QString before = edit.Text();
            Select(edit, place.anchor, place.position);
            edit.InsertText(text);
            Settle();
            const QString inserted = edit.Text();
            const auto blocks = Blocks(*edit.document());
            const int caret = edit.textCursor().position();

            for (std::size_t slice : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
                SCOPED_TRACE(slice);
                edit.SetText(around);
                Select(edit, place.anchor, place.position);
                edit.set_slice_bytes(slice);
                edit.BeginPaste(text);
                EXPECT_TRUE(edit.isReadOnly());
                while (!edit.PasteSome(std::chrono::milliseconds(0)))
                    EXPECT_TRUE(edit.isReadOnly());
                Settle();
                EXPECT_FALSE(edit.isReadOnly());
                EXPECT_EQ(edit.Text(), inserted);
                EXPECT_EQ(Blocks(*edit.document()), blocks);
                EXPECT_EQ(edit.textCursor().position(), caret);
                // One step undoes the whole paste.
                edit.undo();
                Settle();
                EXPECT_EQ(edit.Text(), before);
            }
            edit.set_slice_bytes(64 * 1024);
        }
    }
}

TEST_F(MemoTest, CancelPasteLeavesTextCaretAndUndoAsTheyWere) {
    edit.SetText(u"previous\r\ntext");
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&edit, "XY");
    const QString before = edit.Text();
    const int undo_steps = edit.document()->availableUndoSteps();
    Select(edit, 3, 12);
    edit.set_slice_bytes(4);
    edit.BeginPaste(QStringLiteral("a pasted text\nof some lines\r\nthat is long enough"));
    edit.PasteSome(std::chrono::milliseconds(0));
    edit.PasteSome(std::chrono::milliseconds(0));
    ASSERT_NE(edit.Text(), before);

    edit.CancelPaste();

    EXPECT_FALSE(edit.Pasting());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.Text(), before);
    EXPECT_EQ(edit.textCursor().anchor(), 3);
    EXPECT_EQ(edit.textCursor().position(), 12);
    EXPECT_EQ(edit.document()->availableUndoSteps(), undo_steps);
    EXPECT_FALSE(edit.document()->isRedoAvailable());
    edit.undo();  // the letters typed before the paste
    EXPECT_EQ(edit.Text(), u"previous\r\ntext");
}

TEST_F(MemoTest, KeysAtACutActOnTheCharacterBeyondIt) {
    edit.SetText(QString(30, u'a') + QStringLiteral("b") + QString(5, u'c'));
    ASSERT_GT(edit.document()->blockCount(), 1);
    // The caret at the end of the first block: a cut follows it.
    QTextCursor cursor(edit.document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
    const QString text = edit.Text();
    const int offset = edit.document()->firstBlock().length() - 1;  // offset in the text

    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.Text(), QString(text).remove(offset, 1));
    edit.undo();
    EXPECT_EQ(edit.Text(), text);

    cursor.setPosition(edit.document()->firstBlock().next().position());
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), QString(text).remove(offset - 1, 1));
    edit.undo();

    // Right from the last character before the cut ends one character further in the text.
    cursor.setPosition(edit.document()->firstBlock().length() - 2);
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(edit.Text(), QString(text).insert(offset + 1, u'X'));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "Y");
    EXPECT_EQ(edit.Text(), QString(text).insert(offset + 1, u'X').insert(offset - 1, u'Y'));
}

TEST_F(MemoTest, EnterTypesTheDocumentsOwnBreak) {
    for (const char* opened : {"ab\r\ncd", "ab\ncd\r\nef", "ab\rcd\ref"}) {
        SCOPED_TRACE(opened);
        edit.set_slice_bytes(1000);
        edit.BeginLoad(std::make_shared<const std::string>(opened));
        while (!edit.LoadSome(std::chrono::milliseconds(0))) {
        }
        const std::string own = BreakText(FirstBreak(opened), Break::kLf).toString().toStdString();
        // After each line break, where the caret would take over the break's kind.
        for (int at : {3, 6}) {
            if (at >= edit.document()->characterCount())
                continue;
            QTextCursor cursor(edit.document());
            cursor.setPosition(at);
            edit.setTextCursor(cursor);
            const std::string before = Utf8Of(*edit.document());
            const std::size_t offset =
                edit.Text().left(ExactTextLength(edit, at)).toStdString().size();
            QTest::keyClick(&edit, Qt::Key_Return);
            QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
            EXPECT_EQ(Utf8Of(*edit.document()), std::string(before).insert(offset, own + own));
            edit.undo();
            edit.undo();
            EXPECT_EQ(Utf8Of(*edit.document()), before);
        }
    }
}

TEST_F(MemoTest, TypingPastTheLimitCutsTheBlockInTheSameUndoStep) {
    edit.SetText(u"start\r\nab");
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&edit, "0123456789012345678901234567890123456789");
    Settle();
    const QString typed = edit.Text();
    EXPECT_EQ(typed, u"start\r\nab0123456789012345678901234567890123456789");
    EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
    EXPECT_GT(edit.cuts_made(), 0);
    // The keys that cut a block end a step of their own: a few steps undo the typing.
    int steps = 0;
    for (; steps < 40 && edit.Text() != u"start\r\nab"; ++steps) {
        edit.undo();
        Settle();
        EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
    }
    EXPECT_EQ(edit.Text(), u"start\r\nab");
    EXPECT_LE(steps, 12);  // one per cut at most, and one for the rest
    while (edit.document()->isRedoAvailable()) {
        edit.redo();
        Settle();
    }
    EXPECT_EQ(edit.Text(), typed);
    EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
}

TEST_F(MemoTest, JoiningTwoBlocksCutsTheResultInTheSameUndoStep) {
    const QString text = QString(11, u'a') + QStringLiteral("\n") + QString(11, u'b');
    edit.SetText(text);
    // Two blocks of 11: the LF between them is the block end.
    ASSERT_EQ(edit.document()->blockCount(), 2);
    QTextCursor cursor(edit.document()->lastBlock());
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(edit.Text(), QString(11, u'a') + QString(11, u'b'));
    EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
    edit.undo();
    Settle();
    EXPECT_EQ(edit.Text(), text);
    edit.redo();
    Settle();
    EXPECT_EQ(edit.Text(), QString(11, u'a') + QString(11, u'b'));
    EXPECT_FALSE(edit.document()->isRedoAvailable());
}

// Text put in by QPlainTextEdit's own functions gets its cuts a moment later, as a step of its
// own; undoing that step must not bring the cut back and lose the redo.
TEST_F(MemoTest, OtherInsertionsAreCutLaterAndUndoStillWorks) {
    edit.SetText(u"ab");
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    edit.insertPlainText(QString(30, u'c'));
    Settle();
    EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
    const QString inserted = edit.Text();
    edit.undo();  // the cut
    Settle();
    EXPECT_EQ(edit.Text(), inserted);
    EXPECT_TRUE(edit.document()->isRedoAvailable());
    edit.undo();  // the insertion
    Settle();
    EXPECT_EQ(edit.Text(), u"ab");
    edit.redo();
    edit.redo();
    Settle();
    EXPECT_EQ(edit.Text(), inserted);
    EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard);
}

// Text that comes by ways Qt handles itself (input methods, key events, assistive tools, the base
// class's setters) is put in one block a line. The box writes such lines again in its own form a
// moment later, so that the text reads back as fast as an opened one: the text, the caret and
// undo stay as the edit left them.
TEST(MemoOtherWaysTest, LinesPutInByQtAreWrittenAgainInsideBlocks) {
    const QString lines = QStringLiteral(
        "one\ntwo\nthree gr\u00FC\u00DFe\n\U0001F600\nfive\u00A0\u2028\u2029six\nseven");
    const auto accessible = [](MemoEdit& edit) {
        QAccessible::setActive(true);
        return QAccessible::queryAccessibleInterface(&edit);
    };
    struct Way {
        const char* name;
        bool whole;  // the text replaces the box's text, and undo starts afresh
        std::function<void(MemoEdit&, const QString&)> put;
    };
    const std::vector<Way> ways = {
        {"an input method's commit", false,
         [](MemoEdit& edit, const QString& text) {
             QInputMethodEvent event(QString(), {});
             event.setCommitString(text);
             QCoreApplication::sendEvent(&edit, &event);
         }},
        {"a key event carrying several characters", false,
         [](MemoEdit& edit, const QString& text) {
             QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
             QCoreApplication::sendEvent(&edit, &event);
         }},
        {"QPlainTextEdit::insertPlainText", false,
         [](MemoEdit& edit, const QString& text) { edit.insertPlainText(text); }},
        {"an assistive tool's insertion", false,
         [&](MemoEdit& edit, const QString& text) {
             accessible(edit)->editableTextInterface()->insertText(
                 edit.document()->characterCount() - 1, text);
         }},
        {"an assistive tool setting the value", true,
         [&](MemoEdit& edit, const QString& text) {
             accessible(edit)->setText(QAccessible::Value, text);
         }},
        {"QPlainTextEdit::setPlainText", true,
         [](MemoEdit& edit, const QString& text) {
             static_cast<QPlainTextEdit&>(edit).setPlainText(text);
         }},
    };
    for (const Way& way : ways) {
        // Before: no text, a default break of each kind, and a break of a kind of its own.
        for (const char* before : {"", "ab\r\ncd", "ab\rcd", "ab\r\ncd\nef"}) {
            SCOPED_TRACE(testing::Message() << way.name << ", into \"" << before << '"');
            MemoEdit edit;
            edit.show();
            edit.setFocus();
            edit.SetText(QString::fromUtf8(before));
            QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
            way.put(edit, lines);
            const QString put = edit.Text();
            const int anchor = edit.textCursor().anchor();
            const int position = edit.textCursor().position();
            ASSERT_GE(edit.document()->blockCount(), 7);

            Settle();

            EXPECT_EQ(edit.document()->blockCount(), 1);
            EXPECT_EQ(edit.Text(), put);
            EXPECT_EQ(Utf8Of(*edit.document()), put.toStdString());
            EXPECT_EQ(edit.textCursor().anchor(), anchor);
            EXPECT_EQ(edit.textCursor().position(), position);
            if (way.whole) {
                EXPECT_FALSE(edit.document()->isUndoAvailable());
                continue;
            }
            // At most a step of its own undoes the new form; the next undoes the edit.
            for (int step = 0; step < 2 && edit.Text() != QString::fromUtf8(before); ++step) {
                edit.undo();
                Settle();
            }
            EXPECT_EQ(edit.Text(), QString::fromUtf8(before));
            while (edit.document()->isRedoAvailable())
                edit.redo();
            Settle();
            EXPECT_EQ(edit.Text(), put);
            EXPECT_EQ(Utf8Of(*edit.document()), put.toStdString());
        }
    }
}

// Pastes, deletions and undo on a text with every kind of break and many cuts: after each step
// the text is what the same edit gives on the plain string, and undo and redo give it back.
TEST_F(MemoTest, EditsUndoAndRedoKeepTheTextExact) {
    const QString start = QString::fromStdU16String(
        u"first line of text\r\nsecond\rthird\u2028fourth\u2029" + std::u16string(40, u'x') +
        u" fifth\uFDD0sixth\uFDD1\nlast line of all is this one");
    const QString pasted = QString::fromStdU16String(u"P1\r\nP2\rP3\u2029" +
                                                     std::u16string(30, u'p') + u"\u2028end\r");
    for (int at = 0; at <= start.size(); at += 7) {
        for (int length : {0, 1, 5, 23}) {
            if (at + length > start.size())
                continue;
            SCOPED_TRACE(testing::Message() << "at " << at << " length " << length);
            edit.SetText(start);
            // Find the document position of text offset `at` and `at + length`.
            const auto position_of = [&](int offset) {
                QTextCursor c(edit.document());
                while (ExactTextLength(edit, c.position()) < offset)
                    c.movePosition(QTextCursor::NextCharacter);
                return c.position();
            };
            QTextCursor cursor(edit.document());
            cursor.setPosition(position_of(at));
            cursor.setPosition(position_of(at + length), QTextCursor::KeepAnchor);
            edit.setTextCursor(cursor);
            // A CR LF is one position of the document: the range may have grown by one.
            const int a = ExactTextLength(edit, cursor.selectionStart());
            const int b = ExactTextLength(edit, cursor.selectionEnd());
            if (b > a) {
                edit.copy();
                EXPECT_EQ(QGuiApplication::clipboard()->text(), start.mid(a, b - a));
            }
            QString expected = start;
            expected.replace(a, b - a, pasted);
            QGuiApplication::clipboard()->setText(pasted);
            edit.paste();
            Settle();
            EXPECT_EQ(edit.Text(), expected);
            EXPECT_LE(LongestBlock(*edit.document()), kTiny.hard + 1);
            edit.undo();
            Settle();
            EXPECT_EQ(edit.Text(), start);
            edit.redo();
            Settle();
            EXPECT_EQ(edit.Text(), expected);
            EXPECT_EQ(Utf8Of(*edit.document()), expected.toStdString());
        }
    }
}

}  // namespace
}  // namespace quorvane::memo
