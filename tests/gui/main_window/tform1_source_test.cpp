// "Open text", "Paste From Clipboard" and "Clear text" clicked in the real window: the loading
// rules, the dialog, the messages, what a failed open leaves alone, and where the focus goes.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>

#include "core/text/word_scanner.h"
#include "gui/main_window_fixture.h"
#include "gui/text_box/memo_text.h"
#include "support/temp_folder.h"

namespace quorvane::test {
namespace {

using test::PrintTo;

constexpr char kPrompt[] = "Paste, open or write text here:";

class SourcePanelTest : public MainWindowTest {
  public:
    std::string Memo() { return MemoText(*Memo1()); }
    QLineEdit* Edit2() { return Find<QLineEdit>("Edit2"); }

    // Runs "Open text" with the dialog answering `path`, and waits until it has finished.
    void OpenText(const std::string& path) {
        script_.files.push_back(QString::fromStdString(path));
        Click("Button13");
        WaitForTextLoad();
    }

    // Puts the window in front, so that the focus can be seen.
    void Activate() {
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    TempFolder folder_;
};

struct OpenTextCase {
    const char* name;
    std::string bytes;
    std::string memo;  // as the List command reads it
    bool invalid;      // "invalid characters in text" shown
};
using namespace std::string_literals;
const std::vector<OpenTextCase> kOpenTextCases = {
    {"UTF-8 with an accented letter", "caf\xC3\xA9 au lait", "caf\xC3\xA9 au lait", false},
    {"a single-byte code page", "caf\xE9 au lait", "", true},
    {"an empty file", "", "", true},
    {"a NUL first", "\0abc"s, "", true},
    {"a NUL in the middle", "abc\0def"s, "abc", false},
    {"bytes after a NUL that are no UTF-8", "abc\0\xE9 "s, "", true},
    {"a four-byte character", "smile \xF0\x9F\x98\x80 now", "smile \xF0\x9F\x98\x80 now", false},
    {"a byte-order mark, kept", "\xEF\xBB\xBFhello", "\xEF\xBB\xBFhello", false},
    {"a sequence cut short by the end", "caf\xC3", "", true},
    {"only a line break", "\n", "\n", false},
    {"CR LF and LF line breaks", "one\r\ntwo\nthree", "one\r\ntwo\nthree", false},
    {"separators and no-break spaces as written", "a\u2028b\u2029c\uFDD0d\uFDD1e\u00A0f\rg",
     "a\u2028b\u2029c\uFDD0d\uFDD1e\u00A0f\rg", false},
};

using OpenTextTest = WindowCaseTest<OpenTextCase, SourcePanelTest>;

TEST_P(OpenTextTest, OpenTextLoadsTheWholeFileOrNothing) {
    const OpenTextCase& c = GetParam();
    SetMemoText("earlier text");
    const std::string path = folder_.Write("text.txt", c.bytes);

    OpenText(path);

    EXPECT_EQ(Memo(), c.memo);
    EXPECT_TRUE(Edit2()->isVisible());
    EXPECT_EQ(Edit2()->text().toStdString(), path);
    std::vector<ShownBox> shown = {{"open", "Open your file"}};
    if (c.invalid)
        shown.push_back({"message", "invalid characters in text"});
    EXPECT_EQ(script_.shown, shown);
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, OpenTextTest, testing::ValuesIn(kOpenTextCases),
                         CaseName());

TEST_F(SourcePanelTest, TheByteOrderMarkIsTheTextsFirstCharacter) {
    OpenText(folder_.Write("bom.txt", "\xEF\xBB\xBFword"));

    EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("\uFEFFword"));
}

struct OpenCommand {
    const char* name;
    std::function<void(SourcePanelTest&)> run;
};
const std::vector<OpenCommand> kOpenCommands = {
    {"button Open text", [](SourcePanelTest& t) { t.Click("Button13"); }},
    {"File -> Open text", [](SourcePanelTest& t) { t.Trigger("MenuItem14"); }},
};

using OpenCommandTest = WindowCaseTest<OpenCommand, SourcePanelTest>;

TEST_P(OpenCommandTest, OpenTextFromTheButtonAndTheMenuAsksTheSameWay) {
    script_.files.push_back(QString::fromStdString(folder_.Write("menu.txt", "from a file")));

    GetParam().run(*this);
    WaitForTextLoad();

    ASSERT_EQ(script_.file_dialogs.size(), 1u);
    const FileDialogSettings& dialog = script_.file_dialogs[0];
    EXPECT_EQ(dialog.title, QStringLiteral("Open your file"));
    EXPECT_EQ(dialog.filter, QStringLiteral("Text file|*.txt"));
    EXPECT_EQ(dialog.default_extension, QStringLiteral("txt"));
    EXPECT_EQ(dialog.folder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(Memo(), "from a file");
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, OpenCommandTest, testing::ValuesIn(kOpenCommands),
                         CaseName());

TEST_F(SourcePanelTest, ANameTypedWithoutExtensionOpensTheTxtFile) {
    const std::string path = folder_.Write("notes.txt", "the notes");

    OpenText(folder_.Path("notes"));

    EXPECT_EQ(Memo(), "the notes");
    EXPECT_EQ(Edit2()->text().toStdString(), path);
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"open", "Open your file"}}));
}

TEST_F(SourcePanelTest, CancelLeavesTheTextAndThePathAsTheyWere) {
    const std::string path = folder_.Write("first.txt", "first file");
    OpenText(path);
    SetMemoText("edited since");
    script_.shown.clear();

    Click("Button13");  // no answer queued: the dialog is cancelled

    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"open", "Open your file"},
                                                    {"message", "Open file was cancelled"}}));
    EXPECT_EQ(Memo(), "edited since");
    EXPECT_TRUE(Edit2()->isVisible());
    EXPECT_EQ(Edit2()->text().toStdString(), path);
}

// A path that cannot be read, inside a folder that holds the file "plain" and the folder
// "folder.txt".
struct UnreadableCase {
    const char* name;
    const char* in_folder;
    const char* reason;  // the system's, in the error report
};
const std::vector<UnreadableCase> kUnreadableCases = {
    {"a missing file", "missing.txt", "No such file or directory"},
    {"a path through a plain file", "plain/inner.txt", "Not a directory"},
    {"a folder", "folder.txt", "not a regular file"},
};

using UnreadableTextTest = WindowCaseTest<UnreadableCase, SourcePanelTest>;

TEST_P(UnreadableTextTest, AFileThatCannotBeReadLeavesTheTextAndThePathAsTheyWere) {
    folder_.Write("plain", "a file, not a folder");
    std::filesystem::create_directory(folder_.Path("folder.txt"));
    const std::string path = folder_.Path(GetParam().in_folder);
    const std::string first = folder_.Write("first.txt", "first file");
    OpenText(first);
    SetMemoText("edited since");
    script_.shown.clear();

    OpenText(path);

    EXPECT_EQ(script_.shown,
              (std::vector<ShownBox>{
                  {"open", "Open your file"},
                  {"error report", ExpectedErrorReport("Unable to open file \"" + path +
                                                       "\": " + GetParam().reason + ".")}}));
    EXPECT_EQ(Memo(), "edited since");
    EXPECT_TRUE(Edit2()->isVisible());
    EXPECT_EQ(Edit2()->text().toStdString(), first);

    // The window goes on: the next open works.
    OpenText(first);
    EXPECT_EQ(Memo(), "first file");
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, UnreadableTextTest, testing::ValuesIn(kUnreadableCases),
                         CaseName());

// Drags `dragged` over `target` and drops it at the target's middle, as the window system
// delivers a drag from the file manager; then lets the window act on the drop.
void DragAndDrop(QWidget& target, QMimeData& dragged) {
    const QPointF middle = QRectF(target.rect()).center();
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the drag is refused";
    QDragMoveEvent move(middle.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    QDropEvent drop(middle, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted()) << "the drop is refused";
    QCoreApplication::processEvents();
}

std::unique_ptr<QMimeData> DraggedFiles(const std::vector<std::string>& paths) {
    auto dragged = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    dragged->setUrls(urls);  // file managers also give the addresses as text
    dragged->setText(urls.front().toString());
    return dragged;
}

// Where on the window a file is dropped: the text box takes dropped text itself, the Seek List's
// box too; a label or the results table takes none, and the window behind them does.
struct DropPlace {
    const char* name;
    std::function<QWidget&(SourcePanelTest&)> widget;
};
const std::vector<DropPlace> kDropPlaces = {
    {"the text box", [](SourcePanelTest& t) -> QWidget& { return *t.Memo1()->viewport(); }},
    {"the Seek List's box",
     [](SourcePanelTest& t) -> QWidget& { return *t.Find<QLineEdit>("Edit1"); }},
    {"the window", [](SourcePanelTest& t) -> QWidget& { return t.form(); }},
};

using DropFileTest = WindowCaseTest<DropPlace, SourcePanelTest>;

TEST_P(DropFileTest, ADroppedFileOpensAsOpenTextOpensIt) {
    SetMemoText("earlier text");
    const std::string book = folder_.Write("book.txt", "caf\xC3\xA9 au lait");
    auto dragged = DraggedFiles({book});
    DragAndDrop(GetParam().widget(*this), *dragged);
    WaitForTextLoad();

    EXPECT_EQ(Memo(), "caf\xC3\xA9 au lait");
    EXPECT_TRUE(Edit2()->isVisible());
    EXPECT_EQ(Edit2()->text().toStdString(), book);
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QString());
    EXPECT_EQ(script_.shown, std::vector<ShownBox>{});  // no dialog asks for a file

    // A file that is no UTF-8 text: the message, and an empty box, as after "Open text".
    auto latin1 = DraggedFiles({folder_.Write("latin1.txt", "caf\xE9")});
    DragAndDrop(GetParam().widget(*this), *latin1);
    WaitForTextLoad();
    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"message", "invalid characters in text"}}));
}

TEST_P(DropFileTest, AFileThatCannotBeOpenedOrSeveralFilesChangeNothing) {
    const std::string first = folder_.Write("first.txt", "first file");
    OpenText(first);
    SetMemoText("edited since");
    script_.shown.clear();
    const std::string missing = folder_.Path("missing.txt");

    auto gone = DraggedFiles({missing});
    DragAndDrop(GetParam().widget(*this), *gone);
    WaitForTextLoad();
    auto two = DraggedFiles({first, folder_.Write("second.txt", "second file")});
    DragAndDrop(GetParam().widget(*this), *two);
    WaitForTextLoad();

    EXPECT_EQ(script_.shown,
              (std::vector<ShownBox>{
                  {"error report", ExpectedErrorReport("Unable to open file \"" + missing +
                                                       "\": No such file or directory.")},
                  {"message", "Drop one file at a time."}}));
    EXPECT_EQ(Memo(), "edited since");
    EXPECT_EQ(Edit2()->text().toStdString(), first);
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, DropFileTest, testing::ValuesIn(kDropPlaces), CaseName());

TEST_F(SourcePanelTest, DroppedTextThatIsNoFileGoesIntoTheTextBox) {
    SetMemoText("");
    const std::vector<std::pair<const char*, std::function<void(QMimeData&)>>> drags = {
        {"plain text", [](QMimeData& m) { m.setText(QStringLiteral("dropped words")); }},
        {"a web address",
         [](QMimeData& m) {
             m.setUrls({QUrl(QStringLiteral("https://example.org/dropped"))});
             m.setText(QStringLiteral("https://example.org/dropped"));
         }},
    };
    for (const auto& [name, fill] : drags) {
        SCOPED_TRACE(name);
        SetMemoText("");
        QMimeData dragged;
        fill(dragged);
        DragAndDrop(*Memo1()->viewport(), dragged);
        EXPECT_EQ(Memo1()->toPlainText(), dragged.text());
        EXPECT_EQ(script_.shown, std::vector<ShownBox>{});
    }
}

TEST_F(SourcePanelTest, OpenTextLeavesTheWordCountAndTheSeekListAlone) {
    SetMemoText("b a b");
    SetSeekList({"a"});
    Click("Button5");
    const std::vector<Row> rows = ShownRows();

    OpenText(folder_.Write("other.txt", "other words here and more"));

    EXPECT_EQ(Label4(), "space separated words: 3");
    EXPECT_EQ(ShownRows(), rows);
    EXPECT_EQ(Find<QListWidget>("ListBox1")->count(), 1);
}

TEST_F(SourcePanelTest, TheScrollBarShowsOnlyWhileTheTextNeedsIt) {
    auto* memo = Find<QPlainTextEdit>("Memo1");
    std::string long_text;
    for (int i = 0; i < 5000; ++i)
        long_text += "line " + std::to_string(i) + "\r\n";
    const std::string many_lines = folder_.Write("long.txt", long_text);
    const std::string one_line = folder_.Write("short.txt", "one short line");

    OpenText(many_lines);
    QApplication::processEvents();
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);

    OpenText(one_line);
    QApplication::processEvents();
    EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(Memo(), "one short line");
}

TEST_F(SourcePanelTest, ALongLineWrapsAtTheBoxsWidth) {
    auto* memo = Find<QPlainTextEdit>("Memo1");
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += "word ";

    OpenText(folder_.Write("wide.txt", line));
    QApplication::processEvents();

    EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 5);
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
}

TEST_F(SourcePanelTest, ClearTextAfterAListRunEmptiesTextPathAndCount) {
    Activate();
    OpenText(folder_.Write("words.txt", "b a b"));
    SetSeekList({"a"});
    Click("Button5");
    const std::vector<Row> rows = ShownRows();
    ASSERT_EQ(Label4(), "space separated words: 3");
    Find<QLineEdit>("Edit1")->setFocus();

    Click("Button2");

    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(Label4(), "");
    EXPECT_FALSE(Edit2()->isVisible());
    EXPECT_EQ(Edit2()->text(), QString());
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo1")->hasFocus());
    EXPECT_EQ(ShownRows(), rows);
    EXPECT_EQ(Find<QListWidget>("ListBox1")->count(), 1);
    // The initial prompt does not come back.
    Click("Button2");
    EXPECT_EQ(Memo(), "");
}

// Puts `data` on the clipboard; the clipboard takes it over.
void SetClipboard(QMimeData* data) {
    QGuiApplication::clipboard()->setMimeData(data);
}

QMimeData* TextData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

struct PasteCase {
    const char* name;
    QString clipboard;
    int anchor;    // the selection in the prompt, from anchor to position
    int position;  // (equal: just the caret)
    std::string memo;
};
const std::vector<PasteCase> kPasteCases = {
    {"at the start of the prompt", QStringLiteral("Hello world. "), 0, 0,
     std::string("Hello world. ") + kPrompt},
    {"at the end of the prompt", QStringLiteral(" more"), 31, 31, std::string(kPrompt) + " more"},
    {"over a selected word", QStringLiteral("load"), 7, 11, "Paste, load or write text here:"},
    {"several lines", QStringLiteral("one\r\ntwo\r\n"), 0, 0,
     std::string("one\r\ntwo\r\n") + kPrompt},
    {"separators as written", QStringLiteral("a\u2028b\u2029c\uFDD0\rd "), 0, 0,
     std::string("a\u2028b\u2029c\uFDD0\rd ") + kPrompt},
    {"accented and four-byte characters", QStringLiteral("\u00E9t\u00E9 \U0001F600 "), 0, 0,
     std::string("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 ") + kPrompt},
    {"text up to a NUL", QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def "), 0, 0,
     std::string("abc") + kPrompt},
};

using PasteTest = WindowCaseTest<PasteCase, SourcePanelTest>;

TEST_P(PasteTest, PasteReplacesTheSelectionOrGoesInAtTheCaret) {
    const PasteCase& c = GetParam();
    auto* memo = Find<QPlainTextEdit>("Memo1");
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(c.anchor);
    cursor.setPosition(c.position, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    SetClipboard(TextData(c.clipboard));

    Click("Button11");

    EXPECT_EQ(Memo(), c.memo);
    EXPECT_TRUE(script_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, PasteTest, testing::ValuesIn(kPasteCases), CaseName());

struct NoTextCase {
    const char* name;
    std::function<QMimeData*()> data;
};
const std::vector<NoTextCase> kNoTextCases = {
    {"an empty clipboard", [] { return new QMimeData; }},
    {"only a picture",
     [] {
         auto* data = new QMimeData;
         QImage image(4, 4, QImage::Format_RGB32);
         image.fill(Qt::red);
         data->setImageData(image);
         return data;
     }},
    {"only HTML",
     [] {
         auto* data = new QMimeData;
         data->setHtml(QStringLiteral("<b>bold</b>"));
         return data;
     }},
};

using NoTextTest = WindowCaseTest<NoTextCase, SourcePanelTest>;

TEST_P(NoTextTest, PasteWithoutPlainTextOnTheClipboardDoesNothing) {
    const NoTextCase& c = GetParam();
    SetMemoText("kept as it is");
    SetClipboard(c.data());

    Click("Button11");

    EXPECT_EQ(Memo(), "kept as it is");
    EXPECT_TRUE(script_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, NoTextTest, testing::ValuesIn(kNoTextCases), CaseName());

TEST_F(SourcePanelTest, PasteFromTheMenuKeepsPathCountAndFocus) {
    Activate();
    const std::string path = folder_.Write("words.txt", "b a b");
    OpenText(path);
    Click("Button5");
    auto* memo = Find<QPlainTextEdit>("Memo1");
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    SetClipboard(TextData(QStringLiteral(" c")));

    Trigger("MenuItem15");

    EXPECT_EQ(Memo(), "b a b c");
    EXPECT_EQ(Edit2()->text().toStdString(), path);
    EXPECT_TRUE(Edit2()->isVisible());
    EXPECT_EQ(Label4(), "space separated words: 3");
    EXPECT_TRUE(memo->hasFocus());
}

// A text large enough to go in by slices: lines with every kind of line break, accented and
// four-byte letters, about `units` UTF-16 units.
QString LargeText(qsizetype units) {
    const QString lines[] = {QStringLiteral("one two\r\n"),
                             QStringLiteral("dr\u00E9i \U0001F600 vier\n"),
                             QStringLiteral("five\r"), QStringLiteral("six seven eight\u2028"),
                             QStringLiteral("nine\r\r\n")};
    QString text;
    text.reserve(units + 32);
    for (std::size_t i = 0; text.size() < units; ++i)
        text += lines[i % std::size(lines)];
    return text;
}

struct LargePasteCase {
    const char* name;
    std::function<void(SourcePanelTest&)> paste;
    int anchor;  // the selection in the prompt, as in kPasteCases
    int position;
    bool nul;  // the clipboard's text goes on after a NUL
};
const std::vector<LargePasteCase> kLargePasteCases = {
    {"Paste From Clipboard at the start", [](SourcePanelTest& t) { t.Click("Button11"); }, 0, 0,
     false},
    {"Ctrl V over a selected word",
     [](SourcePanelTest& t) { QTest::keyClick(t.Memo1(), Qt::Key_V, Qt::ControlModifier); }, 7, 11,
     false},
    {"the menu at the end, up to a NUL", [](SourcePanelTest& t) { t.Trigger("MenuItem15"); }, 31,
     31, true},
};

using LargePasteTest = WindowCaseTest<LargePasteCase, SourcePanelTest>;

// A large paste goes in as a small one does, read-only and with progress and "Cancel" shown
// meanwhile, and is one undo step.
TEST_P(LargePasteTest, GoesInBySlicesAsOneUndoStep) {
    const LargePasteCase& c = GetParam();
    const QString text = LargeText(600'000);
    MemoEdit* memo = Memo1();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(c.anchor);
    cursor.setPosition(c.position, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->setFocus();
    SetClipboard(TextData(c.nul ? text + QChar(u'\0') + QStringLiteral("not pasted") : text));

    c.paste(*this);

    EXPECT_TRUE(form().TextLoading());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(RunControlsShown());
    WaitForTextLoad();
    const std::string prompt = kPrompt;
    const auto from = static_cast<std::size_t>(c.anchor);
    EXPECT_EQ(Memo(), prompt.substr(0, from) + text.toStdString() +
                          prompt.substr(static_cast<std::size_t>(c.position)));
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_FALSE(RunControlsShown());
    memo->undo();
    EXPECT_EQ(Memo(), prompt);
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, LargePasteTest, testing::ValuesIn(kLargePasteCases),
                         CaseName());

TEST_F(SourcePanelTest, CancelDuringALargePasteLeavesTheTextAsItWas) {
    SetMemoText("before\r\nafter");
    MemoEdit* memo = Memo1();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    SetClipboard(TextData(LargeText(6'000'000)));
    Click("Button11");
    QCoreApplication::processEvents();  // a slice goes in
    ASSERT_GT(memo->PastedShare(), 0.0);
    ASSERT_LT(memo->PastedShare(), 1.0);
    ASSERT_NE(Memo(), "before\r\nafter");

    Click("Button7");

    EXPECT_EQ(Memo(), "before\r\nafter");
    EXPECT_EQ(memo->textCursor().anchor(), 2);
    EXPECT_EQ(memo->textCursor().position(), 9);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_FALSE(form().TextLoading());
    EXPECT_FALSE(RunControlsShown());
    EXPECT_FALSE(memo->document()->isUndoAvailable());
}

// "List!" during a paste waits for it and counts the whole pasted text, never half of it.
TEST_F(SourcePanelTest, AListRunDuringALargePasteCountsTheWholePastedText) {
    SetMemoText("");
    const QString text = LargeText(2'000'000);
    SetClipboard(TextData(text));
    Click("Button11");
    ASSERT_TRUE(form().TextLoading());

    Click("Button5");

    EXPECT_FALSE(form().TextLoading());
    EXPECT_EQ(Memo(), text.toStdString());
    EXPECT_EQ(Label4(), "space separated words: " + std::to_string(CountWords(Memo())));
}

struct DuringRunCase {
    const char* name;
    std::function<void(SourcePanelTest&)> action;
    std::string memo;
    std::string label;
};
const std::vector<DuringRunCase> kDuringRunCases = {
    {"Open text", [](SourcePanelTest& t) { t.OpenText(t.folder_.Path("one.txt")); }, "zzz",
     "space separated words: 1"},
    {"Clear text", [](SourcePanelTest& t) { t.Click("Button2"); }, "", "space separated words: 0"},
};

using DuringRunTest = WindowCaseTest<DuringRunCase, SourcePanelTest>;

TEST_P(DuringRunTest, OpenOrClearDuringAListRunChangesWhatTheRestOfTheRunReads) {
    const DuringRunCase& c = GetParam();
    folder_.Write("one.txt", "zzz");
    SetMemoText(CycledWords(1'000'000, 1000));
    int examined = 0;
    DuringRun([&] {
        examined = Find<QProgressBar>("ProgressBar1")->value();
        c.action(*this);
    });

    Click("Button5");

    // The new text has no word at the run's next word number: the run ends with the words
    // it had counted, and the label counts the new text.
    ASSERT_GT(examined, 0);
    EXPECT_EQ(CountedWords(ShownRows()), static_cast<std::uint64_t>(examined));
    EXPECT_EQ(Memo(), c.memo);
    EXPECT_EQ(Label4(), c.label);
    EXPECT_FALSE(RunControlsShown());
}

INSTANTIATE_TEST_SUITE_P(SourcePanelTest, DuringRunTest, testing::ValuesIn(kDuringRunCases),
                         CaseName());

}  // namespace
}  // namespace quorvane::test
