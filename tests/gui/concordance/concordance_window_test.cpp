// The Concordance window driven through the real windows: its rows against quorvane-cli's for
// the same text, the sorts, a click that selects the occurrence in the text box, rows marked out
// of date by an edit, Copy and the saves, and the way in from the results table.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "core/table/concordance_table.h"
#include "gui/concordance/concordance_model.h"
#include "gui/concordance/tform_concordance.h"
#include "gui/main_window_fixture.h"
#include "gui/text_box/memo_document.h"
#include "support/temp_folder.h"
#include "support/xlsx_reader.h"

namespace quorvane::test {
namespace {

using test::PrintTo;

using Cells = std::vector<std::string>;  // one row: line, left, hit, right

// Drives the window through its controls, found by object name, and reads results from its table
// model. Search and ChooseOrder wait for the work to end, so a test can read the rows straight
// after them.
class ConcordanceWindowTest : public MainWindowTest {
  public:
    TFormConcordance& Window() { return forms_->form_concordance; }

    template <class Widget>
    Widget* InWindow(const char* name) {
        // A wrong name or a wrong widget type gives null. The failure names the control before a
        // caller uses the pointer; ADD_FAILURE serves here because the ASSERT macros need a
        // function that returns void.
        auto* widget = Window().findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name << " in the Concordance window";
        return widget;
    }

    ConcordanceModel& Model() {
        // The cast is unchecked, so the table's model must be the ConcordanceModel itself. A proxy
        // set between the two would break this.
        return *static_cast<ConcordanceModel*>(InWindow<QTableView>("ConcordanceTable")->model());
    }

    // Lets events run until the window's search and sort have ended; fails after a minute.
    void WaitUntilIdle() {
        QElapsedTimer timer;
        timer.start();
        // Each round handles events for at most about 20 ms, so the time limit is looked at again
        // even under a steady stream of events.
        while (Window().Busy() && timer.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // ASSERT leaves just this function. The caller goes on with the failure recorded.
        ASSERT_FALSE(Window().Busy()) << "the search is still running";
    }

    // Types `query` into the search box and presses Enter (or clicks "Search").
    void Search(const std::string& query, int context = 40, bool enter = true) {
        // The window must be shown first: Qt reports a child widget as visible only while its
        // window is, and tests ask that of a label.
        Window().show();
        InWindow<QSpinBox>("SpinBoxContext")->setValue(context);
        auto* edit = InWindow<QLineEdit>("EditConcordance");
        edit->setText(QString::fromStdString(query));
        if (enter) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QTest::mouseClick(InWindow<QAbstractButton>("ButtonConcordanceSearch"), Qt::LeftButton);
        }
        WaitUntilIdle();
    }

    // The value of a ConcordanceOrder serves as the index in the combo box, so the enum and the
    // list must keep the same order.
    void ChooseOrder(ConcordanceOrder order) {
        auto* sort = InWindow<QComboBox>("ComboBoxConcordanceSort");
        sort->setCurrentIndex(static_cast<int>(order));
        // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user,
        // so it is sent by hand.
        emit sort->activated(static_cast<int>(order));
        WaitUntilIdle();
    }

    // The table as the view shows it.
    Cells ShownRow(int r) {
        Cells row;
        for (int c = 0; c < 4; ++c)
            row.push_back(Model().index(r, c).data().toString().toStdString());
        return row;
    }
    std::vector<Cells> ShownCells() {
        std::vector<Cells> rows;
        for (int r = 0; r < Model().rowCount(); ++r)
            rows.push_back(ShownRow(r));
        return rows;
    }

    // Takes the line numbers from the hits, which stand in the same order as the rows, so a
    // changed sort shows up here.
    std::vector<std::uint64_t> ShownLines() {
        std::vector<std::uint64_t> lines;
        for (const ConcordanceHit& hit : Model().Hits())
            lines.push_back(hit.line);
        return lines;
    }

    void ClickRow(int row) {
        auto* view = InWindow<QTableView>("ConcordanceTable");
        const QModelIndex index = view->model()->index(row, ConcordanceModel::kHit);
        // Scrolls first, because a row outside the viewport has no spot there to click. The click
        // goes to the viewport, where an item view receives its mouse events.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // The box's selection as exact text, and the UTF-8 bytes of the exact text before it.
    std::pair<std::string, std::size_t> Selection() {
        const QTextCursor cursor = Memo1()->textCursor();
        const QTextDocument& document = *Memo1()->document();
        QString selected;
        QString before;
        memo::AppendExactText(document, cursor.selectionStart(), cursor.selectionEnd(), selected);
        memo::AppendExactText(document, 0, cursor.selectionStart(), before);
        // Hits are counted in UTF-8 bytes, cursor positions in UTF-16 units, so the text before
        // the selection is converted and measured. In "\xC3\xA9 key" the hit is at position 2 but
        // at byte 3.
        return {selected.toStdString(), static_cast<std::size_t>(before.toUtf8().size())};
    }

    TempFolder folder_;
};

// The rows of `quorvane-cli --concordance` for `text`: line, left, hit, right of each; and the
// byte offsets of the hits.
struct CliConcordance {
    // Entry i of `rows` and entry i of `offsets` come from the same line of output.
    std::vector<Cells> rows;
    std::vector<std::uint64_t> offsets;
};

// Writes the text to a file, runs the tool on it through the shell and splits the output into
// cells. The query stands in single quotes on the command line, so it must not contain one itself.
CliConcordance RunCli(const TempFolder& folder, const std::string& text, const std::string& query,
                      int context, const std::string& options) {
    const std::string input = folder.Write("text.txt", text);
    const std::string output = folder.Path("out.txt");
    const std::string command = std::string(QUORVANE_CLI_PATH) + " --concordance '" + query +
                                "' --context " + std::to_string(context) + " " + options + " -o '" +
                                output + "' '" + input + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    CliConcordance result;
    std::istringstream lines(ReadBytes(output));
    for (std::string line; std::getline(lines, line);) {
        Cells cells;
        std::size_t from = 0;
        // Cuts at each TAB. What follows the last one is added after the loop, so an empty last
        // cell, as for a hit at the very end of the text, still counts.
        for (std::size_t tab = line.find('\t'); tab != std::string::npos;
             tab = line.find('\t', from)) {
            cells.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        cells.push_back(line.substr(from));
        // Six cells also proves that no TAB of the text got into a context, since it would add a
        // cell.
        EXPECT_EQ(cells.size(), 6u) << line;
        result.offsets.push_back(std::stoull(cells.at(2)));
        // Cell 1 is the line, cell 2 the byte offset, and cells 3 to 5 the left context, the hit
        // and the right context.
        result.rows.push_back({cells.at(1), cells.at(3), cells.at(4), cells.at(5)});
    }
    return result;
}

// The shown cells with each line-break mark as the space the tool writes.
std::vector<Cells> AsWritten(std::vector<Cells> rows) {
    // The mark takes several bytes in UTF-8, so it is replaced as a string, not as a char.
    const std::string mark = QString(QChar(ConcordanceModel::kLineBreakMark)).toStdString();
    for (Cells& row : rows) {
        for (std::string& cell : row) {
            // Searching again from the start ends, because the space put in holds no mark.
            for (std::size_t at = cell.find(mark); at != std::string::npos; at = cell.find(mark))
                cell.replace(at, mark.size(), " ");
        }
    }
    return rows;
}

// Words in case variants among letters of two, three and four bytes, in lines ended by LF, CR LF
// and a lone CR, with TABs; more than one slice of the window's search, so that hits fall on both
// sides of a slice's end. It starts and ends with "the".
std::string ParityText() {
    const std::vector<std::string> pieces = {"The",
                                             "end",
                                             "of",
                                             "the",
                                             "caf\xC3\xA9",
                                             "THE END",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "the\tend",
                                             "x1the",
                                             "the2",
                                             "Stra\xC3\x9F"
                                             "e",
                                             "the.",
                                             "end",
                                             "na\xC3\xAFve",
                                             "tHe"};
    const std::vector<std::string> ends = {" ", " ", "\n", "\r\n", " ", "\r", ", ", " "};
    // Words between the pieces, with letters of several bytes, keep the hits few enough for a
    // quick test and put the edges of the contexts inside those letters.
    const std::string filler =
        "l\xC3\xB6rem \xE2\x82\xACpsum d\xF0\x9F\x98\x80lor s\xC3\xAFt amet c\xE2\x82\xAC"
        "nsectetur \xC3\xA4\xC3\xB6\xC3\xBC adipiscing ";
    std::string text = "the ";
    for (std::size_t i = 0; text.size() < 2'300'000; ++i) {
        // The i / 5 and, below, i / 11 shift the cycles slowly. Without them the same piece would
        // meet the same ending every 16 steps.
        text += pieces[(i * 7 + i / 5) % pieces.size()];
        text += ends[(i * 3 + i / 11) % ends.size()];
        // The filler's length grows by a byte each round and then starts over. Where it stops
        // inside a word, the next piece is joined to that word: after "l" comes "THE END", which
        // makes "lTHE END" and so no hit for the phrase.
        std::size_t words = i % filler.size();  // bytes of the filler, whole letters
        // A byte of the form 10xxxxxx continues a UTF-8 letter, so the cut moves back to the
        // letter's first byte. At i = 2 it falls on 0xB6, moves back to 1 and leaves "l". The
        // filler starts with an ASCII letter, so the index cannot pass 0.
        while ((static_cast<unsigned char>(filler[words]) & 0xC0) == 0x80)
            --words;
        text.append(filler, 0, words);
    }
    // No separator follows the last "the", so the end of the text has to close that word.
    return text + "end the";
}

struct ParityCase {
    const char* name;
    const char* query;
    int context = 40;
    bool ignore_numbers = false;
    bool tiny_ticks = false;  // the rows come a hundred a tick
};

const std::vector<ParityCase> kParityCases = {
    {.name = "word", .query = "the"},
    {.name = "phrase", .query = "THE end"},
    {.name = "narrow context across multi-byte letters", .query = "end", .context = 10},
    {.name = "wide context", .query = "CAF\xC3\xA9", .context = 200},
    {.name = "numbers ignored", .query = "the", .ignore_numbers = true},
    {.name = "rows over many ticks", .query = "the", .tiny_ticks = true},
};

class ConcordanceParityTest : public WindowCaseTest<ParityCase, ConcordanceWindowTest> {};

// Gives window and tool the same bytes and compares the hits' offsets first, then the copied rows,
// then the shown cells. An error in finding hits is thus told apart from one in showing them.
TEST_P(ConcordanceParityTest, RowsAreTheToolsRows) {
    const ParityCase& c = GetParam();
    const std::string text = ParityText();
    Find<QCheckBox>("CheckBox6")->setChecked(c.ignore_numbers);
    if (c.tiny_ticks)
        Window().SetAppendSlice(100, 0);
    SetMemoText(text);

    Search(c.query, c.context);

    const CliConcordance tool =
        RunCli(folder_, text, c.query, c.context, c.ignore_numbers ? "--ignore-numbers" : "");
    // Guards against a comparison of two empty or nearly empty results, which would pass without
    // testing much.
    ASSERT_GT(tool.rows.size(), 100u);
    // Must hold before the loop below, which uses the tool's row numbers to index the model.
    ASSERT_EQ(static_cast<std::size_t>(Model().rowCount()), tool.rows.size());
    std::vector<std::uint64_t> offsets;
    for (const ConcordanceHit& hit : Model().Hits())
        offsets.push_back(hit.begin);
    EXPECT_EQ(offsets, tool.offsets);
    // Every row as Copy gives it, and rows at both ends and throughout as the view shows them.
    QTest::mouseClick(InWindow<QAbstractButton>("ButtonConcordanceCopy"), Qt::LeftButton);
    std::string expected = "Line\tLeft\tHit\tRight\r\n";
    for (const Cells& row : tool.rows)
        expected += row[0] + '\t' + row[1] + '\t' + row[2] + '\t' + row[3] + "\r\n";
    // Compares with == inside EXPECT_TRUE, so that a failure does not print two very long strings.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == expected)
        << "the rows copied differ from the tool's";
    const std::size_t rows = tool.rows.size();
    for (std::size_t r = 0; r < rows; ++r) {
        // Checks the first 50 rows, the last 50 and every 101st between them. Of 1000 rows these
        // are 0 to 49, 950 to 999, and 101, 202 and so on up to 909.
        if (r >= 50 && r + 50 < rows && r % 101 != 0)
            continue;
        const Cells shown = ShownRow(static_cast<int>(r));
        // The view shows marks where the tool writes spaces, so the shown row is converted before
        // the comparison.
        ASSERT_EQ(AsWritten({shown})[0], tool.rows[r]) << "row " << r;
        // A context never holds half a character (which would show as U+FFFD).
        for (const std::string& cell : shown)
            ASSERT_EQ(cell.find("\xEF\xBF\xBD"), std::string::npos) << cell;
    }
    EXPECT_EQ(InWindow<QLabel>("LabelConcordanceStatus")->text().toStdString(),
              std::to_string(rows) + " occurrences");
}

INSTANTIATE_TEST_SUITE_P(ConcordanceParityTest, ConcordanceParityTest,
                         testing::ValuesIn(kParityCases), CaseName());

TEST_F(ConcordanceWindowTest, OpensFromTheViewMenuWithItsControls) {
    EXPECT_FALSE(Window().isVisible());
    Trigger("MenuItem22");
    EXPECT_EQ(Find<QAction>("MenuItem22")->text(), "Concordance");
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().objectName(), "FormConcordance");
    EXPECT_EQ(Window().windowTitle(), "Concordance");
    auto* context = InWindow<QSpinBox>("SpinBoxContext");
    // The same value as the default context of Search(), so a search without that argument runs
    // with the window's own starting width.
    EXPECT_EQ(context->value(), 40);
    EXPECT_EQ(context->minimum(), 10);
    EXPECT_EQ(context->maximum(), 200);
    EXPECT_EQ(InWindow<QAbstractButton>("ButtonConcordanceSearch")->text(), "Search");
    EXPECT_EQ(InWindow<QComboBox>("ComboBoxConcordanceSort")->currentIndex(), 0);
    const QAbstractItemModel& model = Model();
    std::vector<std::string> titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles.push_back(model.headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Line", "Left", "Hit", "Right"}));
}

TEST_F(ConcordanceWindowTest, ShowsLineBreaksAsMarksAndLinesUpTheHits) {
    // Stays attached for the whole test and checks the model's signals and indexes while rows
    // arrive and the context changes. Fatal mode stops the test run at the first broken rule.
    QAbstractItemModelTester tester(&Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    SetMemoText("one\r\ntwo\tkey\rthree key\n");
    Search("KEY", 10, /*enter=*/false);
    const std::string mark = "\xE2\x86\xB5";
    ASSERT_EQ(ShownCells(),
              (std::vector<Cells>{{"2", "one" + mark + "two ", "key", mark + "three key"},
                                  {"3", "key" + mark + "three ", "key", mark}}));
    // The left context is aligned to the right, so its end stands next to the hit in each row.
    EXPECT_EQ(Model().index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // A wider context changes the cells, not the rows.
    InWindow<QSpinBox>("SpinBoxContext")->setValue(12);
    // Two characters more on the left than before: the TAB, shown as a space, and the "o" of
    // "two".
    EXPECT_EQ(ShownCells()[1][1], "o key" + mark + "three ");
}

struct ClickCase {
    const char* name;
    const char* text;
    bool short_blocks = true;  // blocks of 8 to 12 units: breaks inside blocks, lines cut
};

const std::vector<ClickCase> kClickCases = {
    {.name = "CR LF lines", .text = "a key\r\nb key\r\nkey"},
    {.name = "every kind of line break", .text = "key\nx\r\nkey\ry key\r\n\r\nkey"},
    {.name = "letters of two three and four bytes",
     .text = "\xC3\xA9 key \xE2\x82\xAC\xE2\x82\xAC key \xF0\x9F\x98\x80 key\n\xF0\x9F\x98\x80"
             "\xF0\x9F\x98\x80 KEY"},
    {.name = "long lines cut inside words",
     .text = "aaaaaaaaaaaaaaaaaaaa key bbbbbbbbb key key cccccccccccccccccccccccccc key"},
    {.name = "TABs", .text = "\tkey\t\tkey\tkey\t"},
    {.name = "ordinary blocks", .text = "key\r\n\xC3\xA9\xC3\xA9 key\nkey", .short_blocks = false},
};

class ConcordanceClickTest : public WindowCaseTest<ClickCase, ConcordanceWindowTest> {};

// Checks that the byte offsets of the hits lead to the right places in the text box, across line
// breaks, letters of several bytes and cut lines.
TEST_P(ConcordanceClickTest, ClickSelectsThatOccurrenceInTheTextBox) {
    const ClickCase& c = GetParam();
    if (c.short_blocks)
        Memo1()->SetLimits(memo::Limits{.target = 8, .hard = 12});
    SetMemoText(c.text);
    Search("key");
    const std::string text = c.text;
    const std::vector<ConcordanceHit> hits = Model().Hits();
    ASSERT_GE(hits.size(), 3u);
    // Backwards, so that the offsets are learnt from the far end first.
    for (int row = static_cast<int>(hits.size()) - 1; row >= 0; --row) {
        SCOPED_TRACE(row);
        const ConcordanceHit& hit = hits[static_cast<std::size_t>(row)];
        ClickRow(row);
        // `end` lies one past the hit, so the difference is its length. In "a key\r\nb key\r\nkey"
        // the hits begin at bytes 2, 9 and 14: each CR LF must count as two bytes.
        EXPECT_EQ(Selection(),
                  std::make_pair(text.substr(hit.begin, hit.end - hit.begin), hit.begin));
    }
    EXPECT_TRUE(Window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(ConcordanceClickTest, ConcordanceClickTest, testing::ValuesIn(kClickCases),
                         CaseName());

TEST_F(ConcordanceWindowTest, AnEditMarksTheRowsOutOfDateUntilTheNextSearch) {
    SetMemoText("key one key two");
    Search("key");
    auto* changed = InWindow<QLabel>("LabelConcordanceChanged");
    EXPECT_FALSE(changed->isVisible());
    ClickRow(1);
    // "key one " is eight bytes long, so the second "key" begins at 8.
    EXPECT_EQ(Selection(), std::make_pair(std::string("key"), std::size_t{8}));

    QTextCursor start(Memo1()->document());
    // Moves to the start and drops the selection left by the click. Otherwise the typed space
    // would replace the selected "key" instead of going in front of the text.
    Memo1()->setTextCursor(start);
    QTest::keyClick(Memo1(), Qt::Key_Space);
    EXPECT_TRUE(changed->isVisible());
    EXPECT_EQ(changed->text(), "The text has changed: search again");
    ClickRow(0);
    // The cursor stays where typing left it, after the new space and with nothing selected, so the
    // click on the old row had no effect on the box.
    EXPECT_EQ(Selection(), std::make_pair(std::string(), std::size_t{1}))
        << "a click on an out-of-date row selected something";

    Search("key");
    EXPECT_FALSE(changed->isVisible());
    ClickRow(1);
    // The typed space moved the second "key" from byte 8 to 9, and the new search knows it.
    EXPECT_EQ(Selection(), std::make_pair(std::string("key"), std::size_t{9}));
}

// The hits of "KEY" on lines 1 to 5 and the words around them, across the line ends.
constexpr const char* kSortText =
    "KEY c\n"
    "zz b KEY y q\n"
    "aa B KEY x p\n"
    "mm a KEY Y o\n"
    "cc a KEY z";

struct SortCase {
    const char* name;
    ConcordanceOrder order;
    std::vector<std::uint64_t> lines;  // of the rows, in the order shown
};

const std::vector<SortCase> kSortCases = {
    // No word sorts first; words equal but for case keep their order in the text.
    {"1st word left", ConcordanceOrder::kLeft1, {1, 4, 5, 2, 3}},
    {"2nd word left", ConcordanceOrder::kLeft2, {1, 3, 5, 4, 2}},
    {"3rd word left", ConcordanceOrder::kLeft3, {1, 2, 5, 4, 3}},
    {"1st word right", ConcordanceOrder::kRight1, {1, 3, 2, 4, 5}},
    {"2nd word right", ConcordanceOrder::kRight2, {5, 4, 3, 2, 1}},
    {"3rd word right", ConcordanceOrder::kRight3, {5, 2, 1, 4, 3}},
};

class ConcordanceSortTest : public WindowCaseTest<SortCase, ConcordanceWindowTest> {};

TEST_P(ConcordanceSortTest, SortsByTheWordsAroundTheHitThenByPosition) {
    SetMemoText(kSortText);
    Search("key");
    // Before an order is chosen, the rows stand as the hits do in the text.
    EXPECT_EQ(ShownLines(), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
    ChooseOrder(GetParam().order);
    EXPECT_EQ(ShownLines(), GetParam().lines);
    // A new search keeps the order chosen.
    Search("key");
    EXPECT_EQ(ShownLines(), GetParam().lines);
    ClickRow(0);
    const ConcordanceHit first = Model().Hits()[0];
    EXPECT_EQ(Selection().second, first.begin);
    // Going back to the order by position must restore the rows without a new search.
    ChooseOrder(ConcordanceOrder::kPosition);
    EXPECT_EQ(ShownLines(), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
}

INSTANTIATE_TEST_SUITE_P(ConcordanceSortTest, ConcordanceSortTest, testing::ValuesIn(kSortCases),
                         CaseName());

struct SaveCase {
    const char* name;
    const char* button;
    const char* file;
    ConcordanceFormat format;  // for the workbook: the text cells it holds
    // The workbook is read back cell by cell instead of being compared as bytes.
    bool workbook = false;
};

const std::vector<SaveCase> kSaveCases = {
    {"text", "ButtonConcordanceSaveText", "rows.txt", ConcordanceFormat::kText},
    {"csv", "ButtonConcordanceSaveCsv", "rows.csv", ConcordanceFormat::kCsv},
    {"Excel workbook", "ButtonConcordanceSaveExcel", "rows.xlsx", ConcordanceFormat::kClipboard,
     true},
};

// Holds the characters that matter to the formats: a TAB, a semicolon, double quotes and a CR LF.
constexpr std::string_view kSaveText = "key one\tkey;\"two\"\r\n42 key";

class ConcordanceSaveTest : public WindowCaseTest<SaveCase, ConcordanceWindowTest> {};

TEST_P(ConcordanceSaveTest, SavesTheRowsAllOrNothing) {
    const SaveCase& c = GetParam();
    SetMemoText(kSaveText);
    Search("key", 10);
    // Sorting before the save means the file is checked against the order shown in the window.
    ChooseOrder(ConcordanceOrder::kLeft1);
    // Built from the model's hits with the context of 10 given to Search, so the file must use the
    // window's present order and width.
    const std::string expected = FormatConcordance(kSaveText, Model().Hits(), 10, c.format);
    const std::string path = folder_.Path(c.file);
    script_.files = {QString::fromStdString(path)};
    QTest::mouseClick(InWindow<QAbstractButton>(c.button), Qt::LeftButton);
    ASSERT_EQ(script_.shown.size(), 2u);
    // The message is the second box shown, and it names the full path.
    EXPECT_EQ(script_.shown[1], (ShownBox{"message", "File save : " + path}));
    if (c.workbook) {
        const XlsxSheetRead sheet = XlsxReader(path).Sheet(0);
        std::string cells;
        for (std::size_t r = 0; r < sheet.rows; ++r) {
            for (std::size_t col = 0; col < 4; ++col)
                cells += (col == 0 ? "" : "\t") + sheet.Text(r, col);
            cells += "\r\n";
        }
        EXPECT_EQ(cells, expected);
        // Row 0 is the heading, so this is the first hit's line number, which must be stored as a
        // number and not as text.
        EXPECT_TRUE(sheet.cells.at({1, 0}).number);
    } else {
        EXPECT_EQ(ReadBytes(path), expected);
    }

    // A folder that is not there: the error report, and no file.
    script_.shown.clear();
    const std::string bad = folder_.Path("missing/") + c.file;
    script_.files = {QString::fromStdString(bad)};
    QTest::mouseClick(InWindow<QAbstractButton>(c.button), Qt::LeftButton);
    ASSERT_EQ(script_.shown.size(), 2u);
    EXPECT_EQ(script_.shown[1].kind, "error report");
    // rfind from position 0 that returns 0 tests for a prefix, so whatever follows the path in the
    // report is left open.
    EXPECT_EQ(script_.shown[1].text.rfind("Unable to create file \"" + bad + "\"", 0), 0u)
        << script_.shown[1].text;
    EXPECT_FALSE(std::filesystem::exists(bad));
}

INSTANTIATE_TEST_SUITE_P(ConcordanceSaveTest, ConcordanceSaveTest, testing::ValuesIn(kSaveCases),
                         CaseName());

TEST_F(ConcordanceWindowTest, CopyPutsTheRowsOnTheClipboardTabSeparated) {
    SetMemoText(kSaveText);
    Search("key", 10);
    ChooseOrder(ConcordanceOrder::kRight1);
    QTest::mouseClick(InWindow<QAbstractButton>("ButtonConcordanceCopy"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              FormatConcordance(kSaveText, Model().Hits(), 10, ConcordanceFormat::kClipboard));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "Line\tLeft\tHit\tRight\r\n"
              "2\t\"two\" 42 \tkey\t\r\n"
              "1\t\tkey\t one key;\"\r\n"
              "1\tkey one \tkey\t;\"two\" 42\r\n");
}

TEST_F(ConcordanceWindowTest, DoubleClickOnAResultsRowSearchesItsWord) {
    SetMemoText("b a b c B A b");
    Click("Button5");
    ASSERT_EQ(ShownRows()[1], (Row{"A", "2", "2"}));
    auto* results = Find<QTableView>("StringGrid1");
    const QRect cell = results->visualRect(results->model()->index(1, 2));
    int double_clicks = 0;
    QObject::connect(results, &QAbstractItemView::doubleClicked, results, [&] { ++double_clicks; });
    // An item view takes a double-click as one only on the index pressed before it, so a plain
    // click comes first. The counter then proves that the whole sequence gave exactly one
    // doubleClicked signal.
    QTest::mousePress(results->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(results->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, cell.center());
    WaitUntilIdle();
    EXPECT_EQ(double_clicks, 1) << results->currentIndex().row();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(InWindow<QLineEdit>("EditConcordance")->text(), "A");
    ASSERT_EQ(Model().rowCount(), 2);
    // The word from the results is "A", yet both cases are found: "a" at byte 2 and "A" at byte
    // 10.
    EXPECT_EQ(Model().Hits()[0].begin, 2u);
    EXPECT_EQ(Model().Hits()[1].begin, 10u);

    // An emptied table has nothing to look for.
    Click("Button6");
    // `cell` was measured while the row existed, so this double-click lands where the row used to
    // be. The search box must keep its old word.
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, cell.center());
    WaitUntilIdle();
    EXPECT_EQ(InWindow<QLineEdit>("EditConcordance")->text(), "A");
}

TEST_F(ConcordanceWindowTest, AQueryWithoutAWordSaysSo) {
    SetMemoText("key");
    Search("key");
    // One row must be there first, so that the next check shows that a query without a word clears
    // the table.
    ASSERT_EQ(Model().rowCount(), 1);
    Search(" ,; ");
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(InWindow<QLabel>("LabelConcordanceStatus")->text(), "no word to look for");
    // Six words, one more than the limit.
    Search("a b c d e f");
    EXPECT_EQ(InWindow<QLabel>("LabelConcordanceStatus")->text(), "a phrase has at most 5 words");
    // Both refusals appear in the status label, and no message box opens.
    EXPECT_TRUE(script_.shown.empty());
}

}  // namespace
}  // namespace quorvane::test
