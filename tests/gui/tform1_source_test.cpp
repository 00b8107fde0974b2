// "Open text", "Paste From Clipboard" and "Clear text" clicked in the real window: the loading
// rules, the dialog, the messages, what a failed open leaves alone, and where the focus goes.
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "gui/memo_text.h"
#include "main_window_fixture.h"
#include "support/temp_folder.h"

namespace quorvane::test {
namespace {

constexpr char kPrompt[] = "Paste, open or write text here:";

class SourcePanelTest : public MainWindowTest {
  public:
    std::string Memo() { return MemoText(*Find<QPlainTextEdit>("Memo1")); }
    QLineEdit* Edit2() { return Find<QLineEdit>("Edit2"); }

    // Runs "Open text" with the dialog answering `path`.
    void OpenText(const std::string& path) {
        script_.files.push_back(QString::fromStdString(path));
        Click("Button13");
    }

    // Puts the window in front, so that the focus can be seen.
    void Activate() {
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    TempFolder folder_;
};

TEST_F(SourcePanelTest, OpenTextLoadsTheWholeFileOrNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string memo;  // as the List command reads it
        bool invalid;      // "invalid characters in text" shown
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        {"UTF-8 with an accented letter", "caf\xC3\xA9 au lait", "caf\xC3\xA9 au lait", false},
        {"a single-byte code page", "caf\xE9 au lait", "", true},
        {"an empty file", "", "", true},
        {"a NUL first", "\0abc"s, "", true},
        {"a NUL in the middle", "abc\0def"s, "abc", false},
        {"bytes after a NUL that are no UTF-8", "abc\0\xE9 "s, "", true},
        {"a four-byte character", "smile \xF0\x9F\x98\x80 now", "smile \xF0\x9F\x98\x80 now",
         false},
        {"a byte-order mark, kept", "\xEF\xBB\xBFhello", "\xEF\xBB\xBFhello", false},
        {"a sequence cut short by the end", "caf\xC3", "", true},
        {"only a line break", "\n", "\n", false},
        {"CR LF and LF line breaks", "one\r\ntwo\nthree", "one\ntwo\nthree", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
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
}

TEST_F(SourcePanelTest, TheByteOrderMarkIsTheTextsFirstCharacter) {
    OpenText(folder_.Write("bom.txt", "\xEF\xBB\xBFword"));

    EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("\uFEFFword"));
}

TEST_F(SourcePanelTest, OpenTextFromTheButtonAndTheMenuAsksTheSameWay) {
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"button Open text", [this] { Click("Button13"); }},
        {"File -> Open text", [this] { Trigger("MenuItem14"); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        script_.files.push_back(QString::fromStdString(folder_.Write("menu.txt", "from a file")));

        run();

        ASSERT_EQ(script_.file_dialogs.size(), 1u);
        const FileDialogSettings& dialog = script_.file_dialogs[0];
        EXPECT_EQ(dialog.title, QStringLiteral("Open your file"));
        EXPECT_EQ(dialog.filter, QStringLiteral("Text file|*.txt"));
        EXPECT_EQ(dialog.default_extension, QStringLiteral("txt"));
        EXPECT_EQ(dialog.folder, QCoreApplication::applicationDirPath());
        EXPECT_EQ(Memo(), "from a file");
    }
}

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

TEST_F(SourcePanelTest, AFileThatCannotBeReadLeavesTheTextAndThePathAsTheyWere) {
    struct Case {
        const char* name;
        std::string path;
    };
    const std::string plain_file = folder_.Write("plain", "a file, not a folder");
    std::filesystem::create_directory(folder_.Path("folder.txt"));
    const std::vector<Case> cases = {
        {"a missing file", folder_.Path("missing.txt")},
        {"a path through a plain file", plain_file + "/inner.txt"},
        {"a folder", folder_.Path("folder.txt")},
    };
    const std::string first = folder_.Write("first.txt", "first file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenText(first);
        SetMemoText("edited since");
        script_.shown.clear();

        OpenText(c.path);

        EXPECT_EQ(
            script_.shown,
            (std::vector<ShownBox>{
                {"open", "Open your file"},
                {"error report", ExpectedErrorReport("Unable to open file \"" + c.path + "\".")}}));
        EXPECT_EQ(Memo(), "edited since");
        EXPECT_TRUE(Edit2()->isVisible());
        EXPECT_EQ(Edit2()->text().toStdString(), first);

        // The window goes on: the next open works.
        OpenText(first);
        EXPECT_EQ(Memo(), "first file");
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

TEST_F(SourcePanelTest, PasteReplacesTheSelectionOrGoesInAtTheCaret) {
    struct Case {
        const char* name;
        QString clipboard;
        int anchor;    // the selection in the prompt, from anchor to position
        int position;  // (equal: just the caret)
        std::string memo;
    };
    const std::vector<Case> cases = {
        {"at the start of the prompt", QStringLiteral("Hello world. "), 0, 0,
         std::string("Hello world. ") + kPrompt},
        {"at the end of the prompt", QStringLiteral(" more"), 31, 31,
         std::string(kPrompt) + " more"},
        {"over a selected word", QStringLiteral("load"), 7, 11, "Paste, load or write text here:"},
        {"several lines", QStringLiteral("one\r\ntwo\r\n"), 0, 0,
         std::string("one\ntwo\n") + kPrompt},
        {"accented and four-byte characters", QStringLiteral("\u00E9t\u00E9 \U0001F600 "), 0, 0,
         std::string("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 ") + kPrompt},
        {"text up to a NUL", QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def "), 0, 0,
         std::string("abc") + kPrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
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
}

TEST_F(SourcePanelTest, PasteWithoutPlainTextOnTheClipboardDoesNothing) {
    struct Case {
        const char* name;
        std::function<QMimeData*()> data;
    };
    const std::vector<Case> cases = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetMemoText("kept as it is");
        SetClipboard(c.data());

        Click("Button11");

        EXPECT_EQ(Memo(), "kept as it is");
        EXPECT_TRUE(script_.shown.empty());
    }
}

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

TEST_F(SourcePanelTest, OpenOrClearDuringAListRunChangesWhatTheRestOfTheRunReads) {
    struct Case {
        const char* name;
        std::function<void(SourcePanelTest&)> action;
        std::string memo;
        std::string label;
    };
    const std::string path = folder_.Write("one.txt", "zzz");
    const std::vector<Case> cases = {
        {"Open text", [&](SourcePanelTest& t) { t.OpenText(path); }, "zzz",
         "space separated words: 1"},
        {"Clear text", [](SourcePanelTest& t) { t.Click("Button2"); }, "",
         "space separated words: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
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
}

}  // namespace
}  // namespace quorvane::test
