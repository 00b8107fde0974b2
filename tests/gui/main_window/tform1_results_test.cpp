// The results table's commands clicked in the real window: "Clear col", "Clear all", "Copy to
// Clip", "Save as text" and "Save as csv (Excel)" with their menu entries, "Save as Excel
// workbook", saves that are cancelled or fail, and the files they leave.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScrollBar>

#include "gui/main_window_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/xlsx_reader.h"

namespace quorvane::test {
namespace {

using test::PrintTo;

using ResultsPanelTest = MainWindowTest;

// The header a List run puts in the grid's first row. A grid that has never been listed, or has
// been cleared, has blanks there instead, which is why the expectations for those states contain
// no header words.
const Row kHeader{"Word", "Frequency", "Rank"};
// Lists as apple 3 times with rank 1 and pear once with rank 2. The comma after the third word
// must not become part of it, or "apple," would be counted as a word of its own.
constexpr const char* kApplesAndPears = "apple pear apple, apple";

// `line` `count` times.
std::string Repeated(const std::string& line, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

// The whole grid, header row included.
std::vector<Row> GridRows(const GridModel& model) {
    return model.grid().Rows();
}

// Sorted so that listings taken before and after a save can be compared whatever order Names()
// returns them in.
std::vector<std::string> SortedNames(const TempFolder& folder) {
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the working folder `folder` until the end of the scope.
class WorkingFolder {
  public:
    // The old folder is read in the initializer list, before the body changes it. The working
    // folder belongs to the whole process, so one of these should cover only the steps that need
    // it.
    explicit WorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Declared after a TempFolder in the same scope, this object is destroyed first, so the
    // process has left the folder before the TempFolder itself goes.
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    // A copy would put the old folder back a second time, possibly in the middle of another
    // object's scope.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// One clear command, or a sequence of them, with the grid it must leave behind. `grid` includes
// the header row, so the two listed words give three rows.
struct ClearCase {
    const char* name;
    std::function<void(MainWindowTest&)> press;
    std::vector<Row> grid;
};
// A column command also blanks its header cell: Button16 turns "Frequency" into "". Clear all
// blanks the header row too but keeps the row count, so a value-initialized vector of three rows
// describes the result.
const std::vector<ClearCase> kClearCases = {
    {"Clear col over Frequency",
     [](MainWindowTest& t) { t.Click("Button16"); },
     {{"Word", "", "Rank"}, {"apple", "", "1"}, {"pear", "", "2"}}},
    {"Clear col over Rank",
     [](MainWindowTest& t) { t.Click("Button18"); },
     {{"Word", "Frequency", ""}, {"apple", "3", ""}, {"pear", "1", ""}}},
    {"Clear all", [](MainWindowTest& t) { t.Click("Button6"); }, std::vector<Row>(3)},
    {"Results -> Clear all", [](MainWindowTest& t) { t.Trigger("MenuItem18"); },
     std::vector<Row>(3)},
    {"both Clear col, then Clear all",
     [](MainWindowTest& t) {
         // The last command works on a grid whose second and third columns are blank already, and
         // must still end in three blank rows.
         t.Click("Button16");
         t.Click("Button18");
         t.Click("Button6");
     },
     std::vector<Row>(3)},
};

using ClearTest = WindowCaseTest<ClearCase>;

TEST_P(ClearTest, ClearCommandsEmptyCellsAndKeepEveryRow) {
    const ClearCase& c = GetParam();
    SetMemoText(kApplesAndPears);
    Click("Button5");
    // Fixes the starting grid, so that a later mismatch can only come from the clear command and
    // not from the listing.
    ASSERT_EQ(GridRows(Results()),
              (std::vector<Row>{kHeader, {"apple", "3", "1"}, {"pear", "1", "2"}}));

    c.press(*this);

    EXPECT_EQ(GridRows(Results()), c.grid);
    // The grid has three rows, but its first is the header, which the view does not count among
    // its rows; the two word rows remain.
    EXPECT_EQ(ShownRows().size(), 2u);  // the view shows the emptied rows
    // Clearing happens without any dialog or message.
    EXPECT_TRUE(script_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(ResultsPanelTest, ClearTest, testing::ValuesIn(kClearCases), CaseName());

// The 500 rows of a fresh grid include the header row, and nothing has been listed here, so the
// command must blank the cells without dropping any of them.
TEST_F(ResultsPanelTest, ClearAllAtStartKeepsThe500Rows) {
    Click("Button6");
    EXPECT_EQ(GridRows(Results()), std::vector<Row>(500));
}

// The cells of `indexes` as (row, column), in order.
std::vector<std::pair<int, int>> Cells(const QModelIndexList& indexes) {
    // Qt gives selected indexes in no promised order, hence the sort by row and then column before
    // comparing.
    std::vector<std::pair<int, int>> cells;
    for (const QModelIndex& index : indexes)
        cells.emplace_back(index.row(), index.column());
    std::sort(cells.begin(), cells.end());
    return cells;
}

TEST_F(ResultsPanelTest, ClearCommandsKeepTheSelectionAndTheScrollPosition) {
    SetMemoText(CycledWords(2000, 2000));
    Click("Button5");
    auto* table = Find<QTableView>("StringGrid1");
    const QAbstractItemModel* model = table->model();
    // The index arithmetic below relies on 2000 word rows, one for each word; a shorter table
    // would not reach row 1500.
    ASSERT_EQ(model->rowCount(), 2000);
    // Rows 1500 to 1510 selected in all three columns, row 1500 at the top of the view.
    QItemSelectionModel* selection = table->selectionModel();
    // A selection range includes both corners: 11 rows by 3 columns, 33 cells.
    selection->select(QItemSelection(model->index(1500, 0), model->index(1510, 2)),
                      QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just made, so the two can be
    // checked separately.
    selection->setCurrentIndex(model->index(1505, 1), QItemSelectionModel::NoUpdate);
    table->scrollTo(model->index(1500, 0), QAbstractItemView::PositionAtTop);
    // Lets pending layout and scrolling finish, so that the scroll bar is read at its settled
    // value.
    QApplication::processEvents();
    QScrollBar* scroll_bar = table->verticalScrollBar();
    const int scrolled_to = scroll_bar->value();
    // Without this the scroll check could pass for nothing: a table that stayed at the top would
    // also be at the top after each command.
    ASSERT_GT(scrolled_to, scroll_bar->maximum() / 2) << "the table did not scroll";
    // Built row by row and column by column, which is the order Cells() sorts into.
    std::vector<std::pair<int, int>> selected;
    for (int row = 1500; row <= 1510; ++row) {
        for (int column = 0; column < 3; ++column)
            selected.emplace_back(row, column);
    }
    ASSERT_EQ(Cells(selection->selectedIndexes()), selected);

    // The steps run one after another on the same table without a new listing, so `emptied` adds
    // up: after Button18 both column 1 and column 2 are blank.
    struct Step {
        const char* button;
        std::vector<int> emptied;  // the columns empty afterwards
    };
    for (const Step& step :
         {Step{"Button16", {1}}, Step{"Button18", {1, 2}}, Step{"Button6", {0, 1, 2}}}) {
        SCOPED_TRACE(step.button);
        Click(step.button);
        // A reset of the view that waits in the event queue would otherwise take effect only after
        // the checks below.
        QApplication::processEvents();

        EXPECT_EQ(Cells(selection->selectedIndexes()), selected);
        // The braces make a list of the single current index so that Cells() can take it.
        EXPECT_EQ(Cells({selection->currentIndex()}),
                  (std::vector<std::pair<int, int>>{{1505, 1}}));
        EXPECT_EQ(scroll_bar->value(), scrolled_to);
        // An assertion, since the loops below ask for cells in 2000 rows and must not go past the
        // end of the model.
        ASSERT_EQ(model->rowCount(), 2000);
        for (int column = 0; column < 3; ++column) {
            const bool emptied =
                std::find(step.emptied.begin(), step.emptied.end(), column) != step.emptied.end();
            // Counting blanks checks both directions: a cleared column must have 2000 of them and
            // an untouched one none. After Button16 the counts are 0, 2000 and 0.
            int empty_cells = 0;
            for (int row = 0; row < 2000; ++row)
                empty_cells += model->index(row, column).data().toString().isEmpty() ? 1 : 0;
            EXPECT_EQ(empty_cells, emptied ? 2000 : 0) << "column " << column;
        }
    }
}

// `prepare` brings the grid into a state, `command` copies it, and `copied` is the exact clipboard
// text: one tab between cells and "\r\n" after each row, the last included. A blank row of three
// cells is therefore two tabs and a line end.
struct CopyCase {
    const char* name;
    std::function<void(ResultsPanelTest&)> prepare;
    const char* command;  // a button, or a menu entry "MenuItem..."
    std::string copied;
};
// The clipboard gets the header row as well, as it stands: after Button16 its middle cell is
// empty, and at the start or after Clear all the text is 500 blank rows.
const std::vector<CopyCase> kCopyCases = {
    {"after a List run",
     [](ResultsPanelTest& t) {
         t.SetMemoText(kApplesAndPears);
         t.Click("Button5");
     },
     "Button19", "Word\tFrequency\tRank\r\napple\t3\t1\r\npear\t1\t2\r\n"},
    {"Results -> Copy to Clipboard",
     [](ResultsPanelTest& t) {
         t.SetMemoText(kApplesAndPears);
         t.Click("Button5");
     },
     "MenuItem19", "Word\tFrequency\tRank\r\napple\t3\t1\r\npear\t1\t2\r\n"},
    {"at start", [](ResultsPanelTest&) {}, "Button19", Repeated("\t\t\r\n", 500)},
    {"after Clear col over Frequency",
     [](ResultsPanelTest& t) {
         t.SetMemoText(kApplesAndPears);
         t.Click("Button5");
         t.Click("Button16");
     },
     "Button19", "Word\t\tRank\r\napple\t\t1\r\npear\t\t2\r\n"},
    {"after Clear all", [](ResultsPanelTest& t) { t.Click("Button6"); }, "Button19",
     Repeated("\t\t\r\n", 500)},
    {"whatever is selected",
     [](ResultsPanelTest& t) {
         // Selects only pear's count, at row 1 and column 1 of the model. The copied text must be
         // the same as with no such selection.
         t.SetMemoText(kApplesAndPears);
         t.Click("Button5");
         auto* table = t.Find<QTableView>("StringGrid1");
         table->selectionModel()->select(table->model()->index(1, 1),
                                         QItemSelectionModel::ClearAndSelect);
     },
     "Button19", "Word\tFrequency\tRank\r\napple\t3\t1\r\npear\t1\t2\r\n"},
    {"words outside ASCII",
     [](ResultsPanelTest& t) {
         t.SetMemoText("été Ärger été");
         t.Click("Button5");
     },
     "Button19", "Word\tFrequency\tRank\r\nété\t2\t1\r\nÄrger\t1\t2\r\n"},
};

using CopyTest = WindowCaseTest<CopyCase>;

TEST_P(CopyTest, CopyToClipPutsTheWholeGridOnTheClipboard) {
    const CopyCase& c = GetParam();
    c.prepare(*this);
    // Cases such as the button and its menu entry expect the same text, so one left over from an
    // earlier case could hide a command that copies nothing. This known text has to be replaced.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));

    // Menu entries are triggered and buttons clicked, told apart by the start of the name; a name
    // of any other kind would be clicked.
    if (std::string(c.command).starts_with("MenuItem")) {
        Trigger(c.command);
    } else {
        Click(c.command);
    }

    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied);
    EXPECT_TRUE(script_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(ResultsPanelTest, CopyTest, testing::ValuesIn(kCopyCases), CaseName());

// `csv` picks the expected filter, extension and separators. It is false for the workbook command
// too, so a test that takes false to mean text must not compare file contents for that command.
struct SaveCommand {
    const char* name;
    const char* command;  // a button, or a menu entry "MenuItem..." or "SaveAs..."
    bool csv;
};

// Saves a workbook; the tests of the text formats' bytes leave it out.
const SaveCommand kXlsxSave = {"Results -> Save as Excel workbook", "SaveAsExcelWorkbook1", false};

// Tests pick entries by position: 0 is the text button and 3 the csv button. Adding or moving an
// entry changes what those tests cover, so new ones belong at the end.
const std::vector<SaveCommand> kSaveCommands = {
    {"Save as text", "Button4", false},
    {"File -> Save Results", "MenuItem7", false},
    {"Results -> Save as text", "MenuItem16", false},
    {"Save as csv (Excel)", "BitBtn1", true},
    {"Results -> Save as csv (Excel)", "MenuItem17", true},
};

// Shared by the save tests. A test queues the dialog's answer, presses the command, and then
// compares the file on disk with the boxes recorded in script_.shown.
class ResultsSaveTest : public MainWindowTest {
  public:
    // Only names starting with "Button" or "BitBtn" are clicked. All others, such as "MenuItem16"
    // and "SaveAsExcelWorkbook1", are triggered as menu entries.
    void Press(const SaveCommand& save) {
        if (!std::string(save.command).starts_with("Button") &&
            !std::string(save.command).starts_with("BitBtn")) {
            Trigger(save.command);
        } else {
            Click(save.command);
        }
    }

    // The save dialog as the command must set it up, opening in `folder`.
    static void ExpectSaveDialog(const FileDialogSettings& dialog, bool csv,
                                 const std::string& folder) {
        EXPECT_EQ(dialog.title.toStdString(), "Save your Results file");
        EXPECT_EQ(dialog.filter.toStdString(), csv ? "Excel csv|*.csv" : "Text file|*.txt");
        EXPECT_EQ(dialog.default_extension.toStdString(), csv ? "csv" : "txt");
        EXPECT_EQ(dialog.folder.toStdString(), folder);
    }

    // Must be called before the command is pressed, because the dialog takes its answer from this
    // queue. A std::nullopt in the queue stands for cancelling.
    void AnswerSaveDialog(const std::string& path) {
        script_.files.push_back(QString::fromStdString(path));
    }
};

// One grid and its exact bytes in both formats. Text files put two tabs between cells and csv
// files one semicolon, so a blank row is four tabs or two semicolons, each followed by "\r\n".
struct SavedTable {
    const char* name;
    const char* text;  // listed first; empty: the grid at start
    std::string text_file;
    std::string csv_file;
};
const std::vector<SavedTable> kTables = {
    {"after a List run", kApplesAndPears,
     "Word\t\tFrequency\t\tRank\r\napple\t\t3\t\t1\r\npear\t\t1\t\t2\r\n",
     "Word;Frequency;Rank\r\napple;3;1\r\npear;1;2\r\n"},
    {"at start", "", Repeated("\t\t\t\t\r\n", 500), Repeated(";;\r\n", 500)},
    {"words outside ASCII", "naïve Ärger naïve",
     "Word\t\tFrequency\t\tRank\r\nnaïve\t\t2\t\t1\r\nÄrger\t\t1\t\t2\r\n",
     "Word;Frequency;Rank\r\nnaïve;2;1\r\nÄrger;1;2\r\n"},
};

using SaveTableTest = WindowCaseTest<std::tuple<SavedTable, SaveCommand>, ResultsSaveTest>;

// Runs for each pairing of 3 tables and 5 commands, 15 in all, so the menu entries must write the
// same bytes as the buttons.
TEST_P(SaveTableTest, SavesEveryRowOfTheGridInTheChosenFormat) {
    const auto& [table, save] = GetParam();
    TempFolder folder;
    const std::string path = folder.Path(save.csv ? "results.csv" : "results.txt");
    // With an empty text no listing is run, which leaves the 500 blank rows of a new window to be
    // saved.
    if (*table.text != '\0') {
        SetMemoText(table.text);
        Click("Button5");
    }
    AnswerSaveDialog(path);
    {
        // The dialog opens in the working folder of the moment of the save.
        WorkingFolder during_save(folder.Path(""));
        Press(save);
    }

    // Compared byte for byte: the words outside ASCII must be written in the encoding of these
    // literals, and a byte-order mark at the start would fail the test.
    EXPECT_EQ(ReadBytes(path), save.csv ? table.csv_file : table.text_file);
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"save", "Save your Results file"},
                                                    {"message", "File save : " + path}}));
    ASSERT_EQ(script_.file_dialogs.size(), 1u);
    // The system reports the working folder with symbolic links resolved, while the temporary path
    // may lead through one; canonical() brings both to the same form.
    ExpectSaveDialog(script_.file_dialogs[0], save.csv,
                     std::filesystem::canonical(folder.Path("")).string());
}

INSTANTIATE_TEST_SUITE_P(ResultsSaveTest, SaveTableTest,
                         testing::Combine(testing::ValuesIn(kTables),
                                          testing::ValuesIn(kSaveCommands)),
                         CaseName());

// `written` leaves out the extension when the save has to add it, since that depends on the
// command; the test completes it.
struct NameCase {
    const char* name;
    const char* answered;  // the name the user gives in the dialog
    const char* written;   // the file that must hold the table
    bool earlier_file;     // a file of the written name is there before
};
const std::vector<NameCase> kNameCases = {
    {"a name typed without an extension", "results", "results", false},
    {"a name outside ASCII without an extension", "résumé", "résumé", false},
    {"a name with another extension", "results.dat", "results.dat", false},
    {"an existing file", "results", "results", true},
};

using NameTest = WindowCaseTest<std::tuple<NameCase, SaveCommand>, ResultsSaveTest>;

TEST_P(NameTest, CompletesTheNameAndReplacesAnEarlierFileUnasked) {
    const auto& [c, save] = GetParam();
    TempFolder folder;
    std::string written = folder.Path(c.written);
    // Looks for the dot in the bare name, as the temporary folder's own path might contain one.
    // "results" becomes "results.csv" or "results.txt", while "results.dat" stays as typed.
    if (std::string(c.written).find('.') == std::string::npos)
        written += save.csv ? ".csv" : ".txt";
    // The earlier file has 100 lines of 25 bytes, 2500 in all, far more than the new table. A save
    // that wrote over it without shortening it would leave old lines at the end.
    if (c.earlier_file)
        folder.Write(std::filesystem::path(written).filename().string(),
                     Repeated("an earlier, longer file\r\n", 100));
    SetMemoText(kApplesAndPears);
    Click("Button5");
    AnswerSaveDialog(folder.Path(c.answered));

    Press(save);

    EXPECT_EQ(ReadBytes(written), save.csv ? "Word;Frequency;Rank\r\napple;3;1\r\npear;1;2\r\n"
                                           : "Word\t\tFrequency\t\tRank\r\napple\t\t3\t\t1\r\n"
                                             "pear\t\t1\t\t2\r\n");
    // One file only: nothing under the name without its extension, and no temporary file left
    // beside the result.
    EXPECT_EQ(folder.Names().size(), 1u);
    // The list is complete, so a question about replacing the earlier file would show up here as
    // an extra box.
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"save", "Save your Results file"},
                                                    {"message", "File save : " + written}}));
}

INSTANTIATE_TEST_SUITE_P(ResultsSaveTest, NameTest,
                         testing::Combine(testing::ValuesIn(kNameCases),
                                          testing::Values(kSaveCommands[0], kSaveCommands[3])),
                         CaseName());

// The workbook holds the grid's cells: words as text, counts and ranks as numbers, under a frozen
// header row, and the blank rows of a grid at start as blank cells.
TEST_F(ResultsSaveTest, SaveAsExcelWorkbookWritesTheGridsCellsAsAWorkbook) {
    struct Case {
        const char* name;
        const char* text;  // listed first; empty: the grid at start
        std::vector<std::vector<XlsxCellRead>> rows;
    };
    const XlsxCellRead word{"Word"}, frequency{"Frequency"}, rank{"Rank"};
    // A cell's type matters as much as its text: "3" as a count must be stored as a number, but
    // the word "007" as text, since a number would lose its zeros.
    auto number = [](const char* value) { return XlsxCellRead{value, true}; };
    auto text = [](const char* value) { return XlsxCellRead{value}; };
    // All cases share one window. The blank grid has to come first, because its empty text means
    // no listing is run and the grid would otherwise still hold the previous case's words.
    const std::vector<Case> cases = {
        {"at start: every cell blank", "", {}},
        {"after a List run",
         kApplesAndPears,
         {{word, frequency, rank},
          {text("apple"), number("3"), number("1")},
          {text("pear"), number("1"), number("2")}}},
        {"words that read as numbers stay words",
         "101 007 101",
         {{word, frequency, rank},
          {text("101"), number("2"), number("1")},
          {text("007"), number("1"), number("2")}}},
        {"words outside ASCII",
         "naïve Ärger naïve",
         {{word, frequency, rank},
          {text("naïve"), number("2"), number("1")},
          {text("Ärger"), number("1"), number("2")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (*c.text != '\0') {
            SetMemoText(c.text);
            Click("Button5");
        }
        // Drops the boxes and dialogs recorded by the previous case, so the exact comparisons
        // below see this save alone. It has to come before the answer is queued, since the answers
        // live in script_ too.
        script_ = {};
        // A name typed without an extension gets ".xlsx".
        AnswerSaveDialog(folder.Path("results"));
        {
            WorkingFolder during_save(folder.Path(""));
            Trigger("SaveAsExcelWorkbook1");
        }

        const std::string path = folder.Path("results.xlsx");
        EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"save", "Save your Results file"},
                                                        {"message", "File save : " + path}}));
        ASSERT_EQ(script_.file_dialogs.size(), 1u);
        EXPECT_EQ(script_.file_dialogs[0].filter.toStdString(), "Excel workbook|*.xlsx");
        EXPECT_EQ(script_.file_dialogs[0].default_extension.toStdString(), "xlsx");
        EXPECT_EQ(script_.file_dialogs[0].title.toStdString(), "Save your Results file");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"results.xlsx"});
        const XlsxSheetRead sheet = XlsxReader(path).Sheet(0);
        EXPECT_EQ(sheet.name, "Results");
        EXPECT_TRUE(sheet.header_frozen);
        const std::vector<Row> grid = GridRows(Results());
        // Checks stored cells and their types for the expected rows. At the start there are none,
        // so this loop does nothing and the comparison with the whole grid carries the case.
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            for (std::size_t column = 0; column < c.rows[row].size(); ++column) {
                const auto found = sheet.cells.find({row, column});
                // Stops here when the cell is missing, because the next lines read through the
                // iterator.
                ASSERT_NE(found, sheet.cells.end()) << row << ", " << column;
                EXPECT_EQ(found->second.text, c.rows[row][column].text);
                EXPECT_EQ(found->second.number, c.rows[row][column].number);
            }
        }
        // Every cell of the grid, in its place; blank cells of the grid stay blank.
        EXPECT_EQ(sheet.rows, c.rows.size());
        // At the start the sheet must have 0 rows while the grid has 500, so all 1500 grid cells
        // are compared with positions the sheet does not store, and each must read as blank.
        for (std::size_t row = 0; row < grid.size(); ++row) {
            for (std::size_t column = 0; column < 3; ++column)
                EXPECT_EQ(sheet.Text(row, column), grid[row][column]) << row << ", " << column;
        }
    }
}

TEST_F(ResultsSaveTest, APathLongerThan255CharactersIsSaved) {
    TempFolder folder;
    std::string path = folder.Path("");
    // Each name is 100 characters, within the usual limit of 255 for one name; only the whole path
    // grows long. Three folders add 303 characters with their slashes. create_directory makes one
    // level at a time, hence the creation inside the loop.
    for (const char letter : {'a', 'b', 'c'}) {
        path += '/' + std::string(100, letter);
        std::filesystem::create_directory(path);
    }
    path += "/results.csv";
    ASSERT_GT(path.size(), 300u);
    // Clear all leaves the 500 blank rows in place, so the file expected below is 500 lines of two
    // semicolons.
    Click("Button6");
    AnswerSaveDialog(path);

    Click("BitBtn1");

    EXPECT_EQ(ReadBytes(path), Repeated(";;\r\n", 500));
    EXPECT_EQ(script_.shown.back(), (ShownBox{"message", "File save : " + path}));
}

using CancelTest = WindowCaseTest<SaveCommand, ResultsSaveTest>;

TEST_P(CancelTest, CancellingWritesNothing) {
    const SaveCommand& save = GetParam();
    TempFolder folder;
    // With the working folder inside the temporary one, a file written under a relative name by
    // mistake would also be found by the check on Names().
    WorkingFolder during_save(folder.Path(""));
    script_.files.push_back(std::nullopt);

    Press(save);

    // Cancelling is answered with a message of its own, not with silence or an error report.
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"save", "Save your Results file"},
                                                    {"message", "Save file was cancelled"}}));
    EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(ResultsSaveTest, CancelTest,
                         testing::Values(kSaveCommands[0], kSaveCommands[1], kSaveCommands[2],
                                         kSaveCommands[3], kSaveCommands[4], kXlsxSave),
                         CaseName());

using ReadOnlyFileTest = WindowCaseTest<SaveCommand, ResultsSaveTest>;

TEST_P(ReadOnlyFileTest, AnOrdinaryUserIsRefusedAReadOnlyFileWithoutFileSave) {
    const SaveCommand& save = GetParam();
    TempFolder folder;
    folder.OpenToEveryone();
    // The workbook command gets "results.txt" as well, its `csv` being false. The extension is
    // already there, so the refusal must name exactly this path.
    const std::string name = save.csv ? "results.csv" : "results.txt";
    const std::string path = folder.Write(name, "earlier results\r\n");
    // Read-only for everyone, the owner included. Root is not held back by these bits, which is
    // why the save below runs as an ordinary user.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    SetMemoText(kApplesAndPears);
    Click("Button5");
    AnswerSaveDialog(path);

    // The lambda gathers what went wrong as text and returns it, empty when everything matched,
    // instead of using EXPECT inside.
    ExpectAsOrdinaryUser(folder, [&] {
        Press(save);
        std::string problem;
        const std::vector<ShownBox> expected = {
            {"save", "Save your Results file"},
            {"error report",
             ExpectedErrorReport("Unable to create file \"" + path + "\": Permission denied.")}};
        if (script_.shown != expected)
            problem += "shown: " + testing::PrintToString(script_.shown) + "\n";
        if (ReadBytes(path) != "earlier results\r\n")
            problem += "the file changed\n";
        // The refused save must not leave a temporary file next to the old one.
        if (folder.Names() != std::vector<std::string>{name})
            problem += "files: " + testing::PrintToString(folder.Names()) + "\n";
        return problem;
    });
}

INSTANTIATE_TEST_SUITE_P(ResultsSaveTest, ReadOnlyFileTest,
                         testing::Values(kSaveCommands[0], kSaveCommands[3], kXlsxSave),
                         CaseName());

TEST_F(ResultsSaveTest, ASaveThroughASymbolicLinkReplacesTheFileItLeadsTo) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("kept"));
    const std::string target = folder.Write("kept/results.csv", "earlier results\r\n");
    const std::string link = folder.Path("results.csv");
    // The link's target is relative and so is resolved from the folder holding the link, whatever
    // the working folder is.
    std::filesystem::create_symlink("kept/results.csv", link);
    SetMemoText(kApplesAndPears);
    Click("Button5");
    AnswerSaveDialog(link);

    Click("BitBtn1");

    EXPECT_EQ(ReadBytes(target), "Word;Frequency;Rank\r\napple;3;1\r\npear;1;2\r\n");
    // A save that put a new file in place of the link's own name would turn it into an ordinary
    // file and leave the target with its old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "kept/results.csv");
    EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"kept", "results.csv"}));
    // The message names the path the user chose, not the file behind the link.
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"save", "Save your Results file"},
                                                    {"message", "File save : " + link}}));
}

struct FailedSaveCase {
    const char* name;
    // The path to answer in the dialog, made inside the folder.
    std::function<std::string(const TempFolder&)> path;
    const char* report;  // the error report's first line, PATH for the path
    bool fill_the_disk;  // the file may grow to 4 KB only, as on a nearly full disk
};
// Each lambda sets up its obstacle and returns the path to answer. The paths end in ".csv" for
// every command; having an extension already, they must appear unchanged in the report.
const std::vector<FailedSaveCase> kFailedSaveCases = {
    {"the disk fills up part way",
     [](const TempFolder& f) { return f.Write("results.csv", "earlier results\r\n"); },
     "Unable to write file \"PATH\": File too large.", true},
    {"a folder that is a plain file",
     [](const TempFolder& f) { return f.Write("plain", "earlier results\r\n") + "/x.csv"; },
     "Unable to create file \"PATH\": Not a directory.", false},
    {"a missing folder", [](const TempFolder& f) { return f.Path("missing/x.csv"); },
     "Unable to create file \"PATH\": No such file or directory.", false},
    {"a name that is a folder",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f.Path("folder.csv"));
         return f.Path("folder.csv");
     },
     "Unable to create file \"PATH\": Is a directory.", false},
};

using FailedSaveTest = WindowCaseTest<std::tuple<FailedSaveCase, SaveCommand>, ResultsSaveTest>;

TEST_P(FailedSaveTest, AFailedSaveReportsTheErrorAndLeavesAnEarlierFileIntact) {
    const auto& [c, save] = GetParam();
    TempFolder folder;
    const std::string path = c.path(folder);
    // Taken after c.path() has made its files and before the save, so any difference later comes
    // from the save.
    const std::vector<std::string> names_before = SortedNames(folder);
    // About 9 bytes a row: far beyond 4 KB in either format.
    SetMemoText(CycledWords(2000, 2000));
    Click("Button5");
    AnswerSaveDialog(path);

    {
        // Optional, so that only the full-disk case is limited. The limit ends with this block,
        // before the results are read and reported. Some 18000 bytes of rows cannot fit into 4096,
        // so writing stops part way.
        std::optional<FileSizeLimit> limit;
        if (c.fill_the_disk)
            limit.emplace(4096);
        Press(save);
    }

    // A workbook is made in memory first, under the same limit on file sizes: the full disk
    // stops it before the file is touched.
    std::string report = c.fill_the_disk && save.command == kXlsxSave.command
                             ? "Unable to create file \"PATH\": cannot make the workbook: Zip "
                               "generic error ZIP_ERRNO while creating the xlsx file."
                             : c.report;
    // Every report must contain PATH: if find() came back empty-handed, replace() would throw. The
    // workbook test above compares pointers, which works because copies of kXlsxSave keep the same
    // `command` pointer.
    report.replace(report.find("PATH"), 4, path);
    EXPECT_EQ(script_.shown,
              (std::vector<ShownBox>{{"save", "Save your Results file"},
                                     {"error report", ExpectedErrorReport(report)}}));
    EXPECT_EQ(SortedNames(folder), names_before) << "a partial file was left";
    // Only this case has an earlier file at the answered path. The other paths lead to a folder or
    // to nothing, so for them the unchanged list of names is the check.
    if (c.fill_the_disk) {
        EXPECT_EQ(ReadBytes(path), "earlier results\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(ResultsSaveTest, FailedSaveTest,
                         testing::Combine(testing::ValuesIn(kFailedSaveCases),
                                          testing::Values(kSaveCommands[0], kSaveCommands[3],
                                                          kXlsxSave)),
                         CaseName());

}  // namespace
}  // namespace quorvane::test
