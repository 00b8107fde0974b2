// "List!" and "Cancel" clicked in the real window: both modes, filters, the progress bar, runs
// cut short by Cancel, Exit or an error, and what the user can do while a run counts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "core/base/error.h"
#include "core/base/large_memory.h"
#include "gui/main_window/tform1.h"
#include "gui/main_window_fixture.h"

namespace quorvane::test {
namespace {

using test::PrintTo;

using ListCommandTest = MainWindowTest;

std::map<std::string, std::uint64_t> CountsByWord(const std::vector<Row>& rows) {
    std::map<std::string, std::uint64_t> counts;
    for (const Row& row : rows)
        counts[row[0]] = std::stoull(row[1]);
    return counts;
}

struct ListCase {
    const char* name;
    std::string text;
    bool only_seek_list = false;
    std::vector<std::string> seek_list = {};
    std::vector<const char*> checked = {};  // check boxes of the Preferences page
    std::vector<Row> rows = {};
    std::string label = {};
    std::size_t row_count = 0;  // the grid's rows when no word is listed (0: rows.size() + 1)
};

const std::vector<ListCase> kListCases = {
    {.name = "all words, ties in reverse alphabetical order",
     .text = "b a b c a",
     .rows = {{"b", "2", "1"}, {"a", "2", "2"}, {"c", "1", "3"}},
     .label = "space separated words: 5"},
    {.name = "all words, one word in three spellings shown as written last",
     .text = "The cat saw the dog. THE END",
     .rows = {{"THE", "3", "1"},
              {"saw", "1", "2"},
              {"END", "1", "3"},
              {"dog", "1", "4"},
              {"cat", "1", "5"}},
     .label = "space separated words: 7"},
    {.name = "only Seek List: an item missing from the text gives no row",
     .text = "The cat saw the dog. THE END",
     .only_seek_list = true,
     .seek_list = {"The", "dog", "zebra"},
     .rows = {{"THE", "3", "1"}, {"dog", "1", "2"}},
     .label = "space separated words: 7"},
    {.name = "only Seek List: an item listed twice gives two rows",
     .text = "The cat saw the dog. THE END",
     .only_seek_list = true,
     .seek_list = {"the", "The"},
     .rows = {{"THE", "3", "1"}, {"THE", "3", "2"}},
     .label = "space separated words: 7"},
    {.name = "only Seek List ignores the Preferences filters",
     .text = "I saw a cat 42",
     .only_seek_list = true,
     .seek_list = {"a", "42"},
     .checked = {"CheckBox1", "CheckBox3", "CheckBox6"},
     .rows = {{"a", "1", "1"}, {"42", "1", "2"}},
     .label = "space separated words: 5"},
    {.name = "length limits 2 and 20 drop one-byte words",
     .text = "I saw a cat",
     .checked = {"CheckBox1"},
     .rows = {{"saw", "1", "1"}, {"cat", "1", "2"}},
     .label = "space separated words: 4"},
    {.name = "vowel filter",
     .text = "rhythm psst hmm",
     .checked = {"CheckBox3"},
     .rows = {{"rhythm", "1", "1"}},
     .label = "space separated words: 3"},
    {.name = "ignore numbers",
     .text = "Room 101, floor 3b",
     .checked = {"CheckBox6"},
     .rows = {{"Room", "1", "1"}, {"floor", "1", "2"}, {"b", "1", "3"}},
     .label = "space separated words: 4"},
    {.name = "blanks only: header row alone, row count kept",
     .text = "   \r\n ",
     .rows = std::vector<Row>(499),
     .label = "space separated words: 0",
     .row_count = 500},
};

using ListFillsTest = WindowCaseTest<ListCase>;

TEST_P(ListFillsTest, FillsTheTableAndTheLabelInBothModes) {
    const ListCase& c = GetParam();
    SetMemoText(c.text);
    SetSeekList(c.seek_list);
    for (const char* box : c.checked)
        Find<QCheckBox>(box)->setChecked(true);
    Find<QRadioButton>(c.only_seek_list ? "RadioButton2" : "RadioButton1")->setChecked(true);

    Click("Button5");

    EXPECT_EQ(ShownRows(), c.rows);
    EXPECT_EQ(Results().grid().RowCount(), c.row_count ? c.row_count : c.rows.size() + 1);
    EXPECT_EQ(Results().grid().RowAt(0), (Row{"Word", "Frequency", "Rank"}));
    EXPECT_EQ(Label4(), c.label);
    EXPECT_FALSE(RunControlsShown());
    EXPECT_TRUE(script_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(ListCommandTest, ListFillsTest, testing::ValuesIn(kListCases), CaseName());

struct NothingToListCase {
    const char* name;
    std::string text;
    bool only_seek_list;
    std::vector<std::string> seek_list;
    std::vector<ShownBox> shown;
};
const ShownBox kSeekListEmpty{"message", "\"Seek List\" is empty"};
const std::vector<NothingToListCase> kNothingToListCases = {
    {"all words, empty text", "", false, {}, {}},
    {"only Seek List, empty text", "", true, {"word"}, {}},
    {"only Seek List, empty list", "some words", true, {}, {kSeekListEmpty}},
    {"only Seek List, both empty", "", true, {}, {kSeekListEmpty}},
};

using NothingToListTest = WindowCaseTest<NothingToListCase>;

TEST_P(NothingToListTest, EmptyTextOrEmptySeekListChangesNothing) {
    const NothingToListCase& c = GetParam();
    SetMemoText("b a b");
    Click("Button5");
    const std::vector<Row> before = ShownRows();
    SetMemoText(c.text);
    SetSeekList(c.seek_list);
    Find<QRadioButton>(c.only_seek_list ? "RadioButton2" : "RadioButton1")->setChecked(true);
    script_.shown.clear();

    Click("Button5");

    EXPECT_EQ(script_.shown, c.shown);
    EXPECT_EQ(ShownRows(), before);
    EXPECT_EQ(Label4(), "space separated words: 3");
    EXPECT_FALSE(RunControlsShown());
}

INSTANTIATE_TEST_SUITE_P(ListCommandTest, NothingToListTest, testing::ValuesIn(kNothingToListCases),
                         CaseName());

TEST_F(ListCommandTest, ASecondRunReplacesTheWholeTable) {
    SetMemoText(CycledWords(300, 300));
    Click("Button5");
    ASSERT_EQ(ShownRows().size(), 300u);

    SetMemoText("d c b a d");
    Click("Button5");

    EXPECT_EQ(
        ShownRows(),
        (std::vector<Row>{{"d", "2", "1"}, {"c", "1", "2"}, {"b", "1", "3"}, {"a", "1", "4"}}));
}

TEST_F(ListCommandTest, TheWindowKeepsNoCountingMemoryAfterARun) {
    // 200,000 distinct words: the run's tables take megabytes, and grow through several sizes.
    SetMemoText(CycledWords(200'000, 200'000));
    Click("Button5");
    ASSERT_EQ(ShownRows().size(), 200'000u);
    EXPECT_EQ(KeptLargeBytes(), 0u);
}

TEST_F(ListCommandTest, ProgressBarCountsWordsDuringTheRunAndRestsAtOneAfterIt) {
    auto* bar = Find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->value(), 0);
    SetMemoText(CycledWords(1'000'000, 1000));
    int maximum_seen = 0;
    int value_seen = 0;
    DuringRun([&] {
        maximum_seen = bar->maximum();
        value_seen = bar->value();
        EXPECT_TRUE(bar->isVisible());
    });

    Click("Button5");

    EXPECT_EQ(maximum_seen, 1'000'000);
    EXPECT_GT(value_seen, 0);
    EXPECT_LT(value_seen, 1'000'000);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(ListCommandTest, CancelLeavesARankedTableOfTheWordsCountedSoFar) {
    SetMemoText(CycledWords(1'000'000, 1000));
    int examined_at_cancel = 0;
    DuringRun([&] {
        examined_at_cancel = Find<QProgressBar>("ProgressBar1")->value();
        Click("Button7");
    });

    Click("Button5");

    const std::vector<Row> rows = ShownRows();
    ASSERT_FALSE(rows.empty());
    // Nothing is counted after "Cancel": the words of the slices before it and no more.
    EXPECT_EQ(CountedWords(rows), static_cast<std::uint64_t>(examined_at_cancel));
    EXPECT_LT(examined_at_cancel, 1'000'000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][2], std::to_string(i + 1));
        if (i > 0) {
            EXPECT_GE(std::stoull(rows[i - 1][1]), std::stoull(rows[i][1]));
        }
    }
    EXPECT_EQ(Label4(), "space separated words: 1000000");
    EXPECT_FALSE(RunControlsShown());
    EXPECT_TRUE(CancelRequested);
}

TEST_F(ListCommandTest, ATextEditedDuringTheRunCountsFromTheNextWordNumber) {
    constexpr int kWords = 1'000'000;
    std::string old_text;
    std::string new_text;
    for (int i = 0; i < kWords; ++i) {
        const char* end = i % 16 == 15 ? "\r\n" : " ";
        old_text += std::string("old") + end;
        new_text += std::string("new") + end;
    }
    SetMemoText(old_text);
    int examined_at_edit = 0;
    DuringRun([&] {
        examined_at_edit = Find<QProgressBar>("ProgressBar1")->value();
        SetMemoText(new_text + "extra");
    });

    Click("Button5");

    ASSERT_GT(examined_at_edit, 0);
    ASSERT_LT(examined_at_edit, kWords);
    EXPECT_EQ(CountsByWord(ShownRows()),
              (std::map<std::string, std::uint64_t>{
                  {"extra", 1},
                  {"new", static_cast<std::uint64_t>(kWords - examined_at_edit)},
                  {"old", static_cast<std::uint64_t>(examined_at_edit)}}));
    EXPECT_EQ(Label4(), "space separated words: 1000001");
}

TEST_F(ListCommandTest, FilterSettingsChangedDuringTheRunApplyToTheWordsAfterThem) {
    // Every word is new ("v0", "v1", ...): from the change on, the limit of 3 bytes drops them.
    std::string text;
    for (int i = 0; i < 1'000'000; ++i) {
        text += "v" + std::to_string(i) + (i % 16 == 15 ? "\r\n" : " ");
    }
    SetMemoText(text);
    int examined_at_change = 0;
    DuringRun([&] {
        examined_at_change = Find<QProgressBar>("ProgressBar1")->value();
        Find<QComboBox>("ComboBox1")->setEditText("1");
        Find<QComboBox>("ComboBox2")->setEditText("3");
        Find<QCheckBox>("CheckBox1")->setChecked(true);
    });

    Click("Button5");

    ASSERT_GT(examined_at_change, 1000);
    EXPECT_EQ(ShownRows().size(), static_cast<std::size_t>(examined_at_change));
}

TEST_F(ListCommandTest, SwitchingToOnlySeekListDuringTheRunListsTheSeekListAfterIt) {
    SetMemoText(CycledWords(1'000'000, 1000));
    SetSeekList({"w7"});
    DuringRun([&] { Click("RadioButton2"); });

    Click("Button5");

    EXPECT_EQ(ShownRows(), (std::vector<Row>{{"w7", "1000", "1"}}));
}

TEST_F(ListCommandTest, ASecondListDuringARunIsIgnored) {
    SetMemoText(CycledWords(1'000'000, 1000));
    bool still_running_after_second_click = false;
    DuringRun([&] {
        Click("Button5");
        still_running_after_second_click = Find<QPushButton>("Button7")->isVisible();
    });

    Click("Button5");

    EXPECT_TRUE(still_running_after_second_click);
    const std::vector<Row> rows = ShownRows();
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(CountedWords(rows), 1'000'000u);
    EXPECT_FALSE(RunControlsShown());
}

TEST_F(ListCommandTest, SortsDuringARunActOnThePreviousTable) {
    SetMemoText("a b b");
    Click("Button5");
    SetMemoText(CycledWords(1'000'000, 1000));
    std::vector<Row> sorted_during_run;
    DuringRun([&] {
        Click("Button15");
        sorted_during_run = ShownRows();
    });

    Click("Button5");

    EXPECT_EQ(sorted_during_run, (std::vector<Row>{{"a", "1", "2"}, {"b", "2", "1"}}));
    EXPECT_EQ(ShownRows().size(), 1000u);
}

struct EndProgramCase {
    const char* name;
    std::function<void(MainWindowTest&)> end_program;
};
const std::vector<EndProgramCase> kEndProgramCases = {
    {"File -> Exit", [](MainWindowTest& t) { t.Trigger("MenuItem11"); }},
    {"closing the main window", [](MainWindowTest& t) { t.form().close(); }},
};

using EndProgramTest = WindowCaseTest<EndProgramCase>;

TEST_P(EndProgramTest, ExitOrCloseDuringARunStopsItAndEndsTheProgram) {
    const EndProgramCase& c = GetParam();
    SetMemoText(CycledWords(1'000'000, 1000));
    int examined_at_exit = 0;
    bool click_returned = false;
    QTimer::singleShot(0, &form(), [&] {
        DuringRun([&] {
            examined_at_exit = Find<QProgressBar>("ProgressBar1")->value();
            c.end_program(*this);
        });
        Click("Button5");
        click_returned = true;
    });
    QTimer::singleShot(60'000, &form(), [] { QCoreApplication::exit(99); });

    const int status = QApplication::exec();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(click_returned);
    EXPECT_TRUE(form().Terminating());
    // The run stopped at its next slice and wrote what it had counted.
    EXPECT_EQ(CountedWords(ShownRows()), static_cast<std::uint64_t>(examined_at_exit));
    EXPECT_LT(examined_at_exit, 1'000'000);
}

INSTANTIATE_TEST_SUITE_P(ListCommandTest, EndProgramTest, testing::ValuesIn(kEndProgramCases),
                         CaseName());

struct LengthLimitCase {
    const char* name;
    const char* min;
    const char* max;
    const char* report;
};
const std::vector<LengthLimitCase> kLengthLimitCases = {
    {"typed minimum", "abc", "20", "\"abc\" is an invalid integer."},
    {"emptied maximum", "2", "", "\"\" is an invalid integer."},
    {"number with a blank", "2", " 9", "\" 9\" is an invalid integer."},
};

using LengthLimitTest = WindowCaseTest<LengthLimitCase>;

TEST_P(LengthLimitTest, ALengthLimitThatIsNoIntegerEndsInTheErrorReport) {
    const LengthLimitCase& c = GetParam();
    SetMemoText("b a b c a");
    Click("Button5");
    const std::vector<Row> before = ShownRows();
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    Find<QComboBox>("ComboBox1")->setEditText(c.min);
    Find<QComboBox>("ComboBox2")->setEditText(c.max);
    SetMemoText("other words here");

    Click("Button5");

    EXPECT_EQ(script_.shown,
              (std::vector<ShownBox>{{"error report", ExpectedErrorReport(c.report)}}));
    EXPECT_EQ(ShownRows(), before);
    EXPECT_EQ(Label4(), "space separated words: 5");
    EXPECT_FALSE(RunControlsShown());

    // OK goes on: the next "List!" runs.
    Find<QCheckBox>("CheckBox1")->setChecked(false);
    Click("Button5");
    EXPECT_EQ(ShownRows().size(), 3u);
    EXPECT_EQ(Label4(), "space separated words: 3");
}

INSTANTIATE_TEST_SUITE_P(ListCommandTest, LengthLimitTest, testing::ValuesIn(kLengthLimitCases),
                         CaseName());

// A text set through QPlainTextEdit's own setter: one block a line, a document that reads back
// slowly, so that the read takes many slices. `lines` lines of one word each.
void SetTextAsQtDoes(MemoEdit& memo, int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("w%1\n").arg(i % 7);
    static_cast<QPlainTextEdit&>(memo).setPlainText(text);
}

TEST_F(ListCommandTest, ATextToReadShowsTheRunAtOnceAndCountsTheReadInTheProgress) {
    constexpr int kLines = 60'000;
    SetTextAsQtDoes(*Memo1(), kLines);
    auto* bar = Find<QProgressBar>("ProgressBar1");
    bool shown_at_first_pass = false;
    bool reading_at_first_pass = false;
    std::vector<int> read_steps;  // the bar at each pass of the read
    auto* watch = new QTimer(&form());
    watch->setInterval(0);
    bool first_pass = true;
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        if (first_pass) {
            first_pass = false;
            shown_at_first_pass = RunControlsShown() && bar->isVisible();
            reading_at_first_pass = form().ListReadsText();
        }
        if (form().ListReadsText())
            read_steps.push_back(bar->value() * 1000 / std::max(bar->maximum(), 1));
    });
    watch->start();

    Click("Button5");
    watch->stop();

    EXPECT_TRUE(shown_at_first_pass) << "\"Cancel\" and the bar show before the read ends";
    EXPECT_TRUE(reading_at_first_pass);
    ASSERT_GE(read_steps.size(), 2u);
    EXPECT_TRUE(std::is_sorted(read_steps.begin(), read_steps.end()));
    EXPECT_GT(read_steps.back(), read_steps.front()) << "the bar moves while the text is read";
    EXPECT_EQ(CountedWords(ShownRows()), static_cast<std::uint64_t>(kLines));
    EXPECT_EQ(Label4(), "space separated words: " + std::to_string(kLines));
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(RunControlsShown());
}

struct StopDuringReadCase {
    const char* name;
    std::function<void(MainWindowTest&)> stop;
    bool ends_program;
};
const std::vector<StopDuringReadCase> kStopDuringReadCases = {
    {"Cancel", [](MainWindowTest& t) { t.Click("Button7"); }, false},
    {"File -> Exit", [](MainWindowTest& t) { t.Trigger("MenuItem11"); }, true},
    {"closing the main window", [](MainWindowTest& t) { t.form().close(); }, true},
};

using StopDuringReadTest = WindowCaseTest<StopDuringReadCase>;

// Stopped while it reads, a run has counted nothing: the table, Label4 and the bar stay as the
// previous run left them.
TEST_P(StopDuringReadTest, StopsTheRunBeforeItCountsAndKeepsThePreviousResults) {
    const StopDuringReadCase& c = GetParam();
    SetMemoText("b a b");
    Click("Button5");
    const std::vector<Row> before = ShownRows();
    ASSERT_EQ(before.size(), 2u);
    SetTextAsQtDoes(*Memo1(), 60'000);
    bool stopped = false;
    auto* watch = new QTimer(&form());
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        if (stopped || !form().ListReadsText())
            return;
        stopped = true;
        c.stop(*this);
    });
    watch->start();
    bool click_returned = false;
    QTimer::singleShot(0, &form(), [&] {
        Click("Button5");
        click_returned = true;
        if (!c.ends_program)
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(60'000, &form(), [] { QCoreApplication::exit(99); });

    EXPECT_EQ(QApplication::exec(), 0);
    watch->stop();

    EXPECT_TRUE(stopped);
    EXPECT_TRUE(click_returned);
    EXPECT_EQ(form().Terminating(), c.ends_program);
    EXPECT_EQ(ShownRows(), before);
    EXPECT_EQ(Label4(), "space separated words: 3");
    auto* bar = Find<QProgressBar>("ProgressBar1");
    EXPECT_FALSE(RunControlsShown());
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
}

INSTANTIATE_TEST_SUITE_P(ListCommandTest, StopDuringReadTest,
                         testing::ValuesIn(kStopDuringReadCases), CaseName());

TEST_F(ListCommandTest, CancelInTheErrorReportEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            script_.error_report_answer = false;
            SetMemoText("some words");
            Find<QCheckBox>("CheckBox1")->setChecked(true);
            Find<QComboBox>("ComboBox1")->setEditText("x");
            Click("Button5");
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
}  // namespace quorvane::test
