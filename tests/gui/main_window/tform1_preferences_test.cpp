// The Preferences page driven as a user drives it (items chosen from the open list, texts typed,
// check boxes clicked): the state of every control and the messages after each sequence, and a
// List run in each filter state that applies what the page shows.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "gui/main_window_fixture.h"
#include "support/temp_folder.h"

namespace quorvane::test {
namespace {

using test::PrintTo;

// One thing the user does on the page.
struct Step {
    enum Kind { kChoose, kType, kClick } kind;
    const char* control;
    const char* text = "";
};

Step ChooseItem(const char* box, const char* item) {
    return {Step::kChoose, box, item};
}
Step TypeText(const char* box, const char* text) {
    return {Step::kType, box, text};
}
Step ClickOn(const char* check_box) {
    return {Step::kClick, check_box};
}

// Every control of the page that holds a setting.
struct PageState {
    bool check1 = false;  // "Ignore words with:"
    bool check2 = false;  // "List only words with"
    bool check3 = false;  // the vowel filter
    bool check6 = false;  // "Ignore numbers."
    std::string combo1 = "2";
    std::string combo2 = "20";
    std::string combo3 = "2";

    friend bool operator==(const PageState&, const PageState&) = default;
    friend void PrintTo(const PageState& s, std::ostream* out) {
        *out << "CheckBox1 " << s.check1 << ", CheckBox2 " << s.check2 << ", CheckBox3 " << s.check3
             << ", CheckBox6 " << s.check6 << ", ComboBox1 \"" << s.combo1 << "\", ComboBox2 \""
             << s.combo2 << "\", ComboBox3 \"" << s.combo3 << "\"";
    }
};

ShownBox InvalidRange() {
    return {"message", "invalid range!"};
}

ShownBox ErrorReportBox(const std::string& error) {
    return {"error report", ExpectedErrorReport(error)};
}

// A table's words and their frequencies.
using Counts = std::map<std::string, std::uint64_t>;

class PreferencesPanelTest : public MainWindowTest {
  public:
    // The table as shown: each word and its frequency.
    Counts ShownCounts() {
        Counts shown;
        for (const Row& row : ShownRows())
            shown[row[0]] = std::stoull(row[1]);
        return shown;
    }

    // "List!", then the table.
    Counts Listed() {
        Click("Button5");
        return ShownCounts();
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet3"));
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    void Do(const Step& step) {
        switch (step.kind) {
            case Step::kChoose:
                return ChooseFromList(step.control, step.text);
            case Step::kType:
                return Type(step.control, step.text);
            case Step::kClick:
                return Click(step.control);
        }
    }

    // Opens the box's list and clicks the item, as a user chooses it.
    void ChooseFromList(const char* box_name, const char* item) {
        auto* box = Find<QComboBox>(box_name);
        const int row = box->findText(QString::fromUtf8(item));
        ASSERT_GE(row, 0) << box_name << " has no item " << item;
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        // A list that does not fit the screen shows only part of an item's row: click that part.
        const QRect shown = list->visualRect(index).intersected(list->viewport()->rect());
        ASSERT_FALSE(shown.isEmpty()) << item << " is out of sight";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
        ASSERT_FALSE(list->isVisible()) << "the list stayed open";
    }

    // Types over the box's text, presses Return and leaves the box.
    void Type(const char* box_name, const char* text) {
        auto* box = Find<QComboBox>(box_name);
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromUtf8(text));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        Find<QWidget>("CheckBox6")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Find<QWidget>("CheckBox6"));
    }

    PageState State() {
        return {Find<QCheckBox>("CheckBox1")->isChecked(),
                Find<QCheckBox>("CheckBox2")->isChecked(),
                Find<QCheckBox>("CheckBox3")->isChecked(),
                Find<QCheckBox>("CheckBox6")->isChecked(),
                Find<QComboBox>("ComboBox1")->currentText().toStdString(),
                Find<QComboBox>("ComboBox2")->currentText().toStdString(),
                Find<QComboBox>("ComboBox3")->currentText().toStdString()};
    }

    // The lists hold their own items only, and a box whose text was set by a handler or chosen
    // has the item of that text selected, or none when its list has no such item.
    void ExpectListsIntact(const std::vector<Step>& steps) {
        const std::map<std::string, int> items = {
            {"ComboBox1", 20}, {"ComboBox2", 19}, {"ComboBox3", 20}};
        for (const auto& [name, count] : items) {
            SCOPED_TRACE(name);
            auto* box = Find<QComboBox>(name.c_str());
            EXPECT_EQ(box->count(), count);
            bool typed = false;
            for (const Step& step : steps)
                typed = typed || (step.kind == Step::kType && name == step.control);
            if (!typed) {
                EXPECT_EQ(box->currentIndex(), box->findText(box->currentText()));
            }
        }
    }
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    PageState state;
    std::vector<ShownBox> shown = {};
};
const std::vector<Sequence> kSequences = {
    {"equal limits are accepted",
     {ChooseItem("ComboBox2", "5"), ChooseItem("ComboBox1", "5")},
     {.combo1 = "5", .combo2 = "5"}},
    {"an upper limit below the lower one goes back to 20",
     {ChooseItem("ComboBox1", "3"), ChooseItem("ComboBox2", "2")},
     {.combo1 = "3", .combo2 = "20"},
     {InvalidRange()}},
    {"a lower limit above the upper one goes back to 2",
     {ChooseItem("ComboBox2", "19"), ChooseItem("ComboBox1", "20")},
     {.combo1 = "2", .combo2 = "19"},
     {InvalidRange()}},
    {"a limit chosen with the shortcut off leaves the length filter on",
     {ClickOn("CheckBox1"), ChooseItem("ComboBox1", "4")},
     {.check1 = true, .combo1 = "4"}},
    {"checking the shortcut sets both limits to its length",
     {ChooseItem("ComboBox3", "7"), ClickOn("CheckBox2")},
     {.check1 = true, .check2 = true, .combo1 = "7", .combo2 = "7", .combo3 = "7"}},
    {"a new length with the shortcut on sets both limits again",
     {ChooseItem("ComboBox3", "7"), ClickOn("CheckBox2"), ChooseItem("ComboBox3", "4")},
     {.check1 = true, .check2 = true, .combo1 = "4", .combo2 = "4", .combo3 = "4"}},
    {"a lower limit chosen ends the shortcut and the length filter",
     {ChooseItem("ComboBox3", "7"), ClickOn("CheckBox2"), ChooseItem("ComboBox3", "4"),
      ChooseItem("ComboBox1", "3")},
     {.combo1 = "3", .combo2 = "4", .combo3 = "4"}},
    {"an upper limit chosen ends them too, with CheckBox1 checked by hand first",
     {ClickOn("CheckBox1"), ChooseItem("ComboBox3", "6"), ClickOn("CheckBox2"),
      ChooseItem("ComboBox2", "9")},
     {.combo1 = "6", .combo2 = "9", .combo3 = "6"}},
    {"length 1 leaves the upper box outside its list; the reset is not checked again",
     {ChooseItem("ComboBox3", "1"), ClickOn("CheckBox2"), ChooseItem("ComboBox1", "3")},
     {.combo1 = "2", .combo2 = "1", .combo3 = "1"},
     {InvalidRange()}},
    {"a length chosen with the shortcut off changes nothing else",
     {ChooseItem("ComboBox3", "9")},
     {.combo3 = "9"}},
    {"unchecking the shortcut unchecks a length filter checked by hand",
     {ClickOn("CheckBox1"), ClickOn("CheckBox2"), ClickOn("CheckBox2")},
     {.combo1 = "2", .combo2 = "2"}},
    {"CheckBox1 unchecked by hand while the shortcut stays checked",
     {ClickOn("CheckBox2"), ClickOn("CheckBox1")},
     {.check2 = true, .combo1 = "2", .combo2 = "2"}},
    {"numbers and vowels stay as the user set them",
     {ClickOn("CheckBox6"), ClickOn("CheckBox3"), ClickOn("CheckBox2"),
      ChooseItem("ComboBox1", "3")},
     {.check3 = true, .check6 = true, .combo1 = "2", .combo2 = "2"},
     {InvalidRange()}},
    {"letters typed as the upper limit end a lower limit choice in the error report",
     {ChooseItem("ComboBox3", "7"), ClickOn("CheckBox2"), TypeText("ComboBox2", "abc"),
      ChooseItem("ComboBox1", "5")},
     {.check1 = true, .check2 = true, .combo1 = "5", .combo2 = "abc", .combo3 = "7"},
     {ErrorReportBox("\"abc\" is an invalid integer.")}},
    {"a typed lower limit that is no number ends an upper limit choice the same way",
     {ClickOn("CheckBox2"), TypeText("ComboBox1", "1x"), ChooseItem("ComboBox2", "5")},
     {.check1 = true, .check2 = true, .combo1 = "1x", .combo2 = "5"},
     {ErrorReportBox("\"1x\" is an invalid integer.")}},
    {"typing runs no handler, also a text that a list holds",
     {ClickOn("CheckBox2"), TypeText("ComboBox1", "15"), TypeText("ComboBox2", "3"),
      TypeText("ComboBox3", "5")},
     {.check1 = true, .check2 = true, .combo1 = "15", .combo2 = "3", .combo3 = "5"}},
    {"a typed length outside the list is copied as typed",
     {TypeText("ComboBox3", "25"), ClickOn("CheckBox2")},
     {.check1 = true, .check2 = true, .combo1 = "25", .combo2 = "25", .combo3 = "25"}},
    {"a typed length that is no number is copied without a check",
     {TypeText("ComboBox3", "x"), ClickOn("CheckBox2")},
     {.check1 = true, .check2 = true, .combo1 = "x", .combo2 = "x", .combo3 = "x"}},
    {"a handler's text replaces a text typed over the same item",
     {TypeText("ComboBox1", "abc"), ClickOn("CheckBox2")},
     {.check1 = true, .check2 = true, .combo1 = "2", .combo2 = "2"}},
};

using SequenceTest = WindowCaseTest<Sequence, PreferencesPanelTest>;

TEST_P(SequenceTest, SequencesOfChoicesKeepThePageConsistent) {
    const Sequence& sequence = GetParam();
    for (const Step& step : sequence.steps) {
        Do(step);
        ASSERT_FALSE(HasFatalFailure());
    }

    EXPECT_EQ(State(), sequence.state);
    EXPECT_EQ(script_.shown, sequence.shown);
    ExpectListsIntact(sequence.steps);
}

INSTANTIATE_TEST_SUITE_P(PreferencesPanelTest, SequenceTest, testing::ValuesIn(kSequences),
                         CaseName());

// Lengths in bytes: "été" is 5 bytes long.
const std::string kText = "I am 42 Kings of été, rhythm 7up tsk tsk 1984 ok";
struct FilterCase {
    const char* name;
    std::vector<Step> steps;
    Counts listed;
};
const Counts kEveryWord = {{"I", 1},   {"am", 1},   {"42", 1},     {"Kings", 1},
                           {"of", 1},  {"été", 1},  {"rhythm", 1}, {"7up", 1},
                           {"tsk", 2}, {"1984", 1}, {"ok", 1}};
const std::vector<FilterCase> kFilterCases = {
    {"no filter", {}, kEveryWord},
    {"length range 2 to 4",
     {ClickOn("CheckBox1"), ChooseItem("ComboBox2", "4")},
     {{"am", 1}, {"42", 1}, {"of", 1}, {"7up", 1}, {"tsk", 2}, {"1984", 1}, {"ok", 1}}},
    {"typed upper limit",
     {ClickOn("CheckBox1"), TypeText("ComboBox2", "3")},
     {{"am", 1}, {"42", 1}, {"of", 1}, {"7up", 1}, {"tsk", 2}, {"ok", 1}}},
    {"exact length 5",
     {ChooseItem("ComboBox3", "5"), ClickOn("CheckBox2")},
     {{"Kings", 1}, {"été", 1}}},
    {"exact length ended by a limit chosen: no length filter",
     {ChooseItem("ComboBox3", "3"), ClickOn("CheckBox2"), ChooseItem("ComboBox2", "4")},
     kEveryWord},
    {"words without vowels ignored",
     {ClickOn("CheckBox3")},
     {{"I", 1}, {"am", 1}, {"Kings", 1}, {"of", 1}, {"rhythm", 1}, {"7up", 1}, {"ok", 1}}},
    {"numbers ignored",
     {ClickOn("CheckBox6")},
     {{"I", 1},
      {"am", 1},
      {"Kings", 1},
      {"of", 1},
      {"été", 1},
      {"rhythm", 1},
      {"up", 1},
      {"tsk", 2},
      {"ok", 1}}},
    {"English stop words left out",
     {ChooseItem("ComboBoxStopList", "English")},
     {{"42", 1},
      {"Kings", 1},
      {"\xC3\xA9t\xC3\xA9", 1},
      {"rhythm", 1},
      {"7up", 1},
      {"tsk", 2},
      {"1984", 1},
      {"ok", 1}}},
    {"phrases of 2 words, over a comma",
     {ChooseItem("ComboBoxPhrases", "2")},
     {{"I am", 1},
      {"am 42", 1},
      {"42 Kings", 1},
      {"Kings of", 1},
      {"of \xC3\xA9t\xC3\xA9", 1},
      {"\xC3\xA9t\xC3\xA9 rhythm", 1},
      {"rhythm 7up", 1},
      {"7up tsk", 1},
      {"tsk tsk", 1},
      {"tsk 1984", 1},
      {"1984 ok", 1}}},
    {"phrases of 3 words without a stop word at either end",
     {ChooseItem("ComboBoxStopList", "English"), ChooseItem("ComboBoxPhrases", "3")},
     {{"Kings of \xC3\xA9t\xC3\xA9", 1},
      {"\xC3\xA9t\xC3\xA9 rhythm 7up", 1},
      {"rhythm 7up tsk", 1},
      {"7up tsk tsk", 1},
      {"tsk tsk 1984", 1},
      {"tsk 1984 ok", 1}}},
    {"phrases whose every word has a vowel",
     {ChooseItem("ComboBoxPhrases", "2"), ClickOn("CheckBox3")},
     {{"I am", 1}, {"Kings of", 1}, {"rhythm 7up", 1}}},
    {"phrases whose every word is 2 to 3 bytes long",
     {ChooseItem("ComboBoxPhrases", "2"), ClickOn("CheckBox1"), ChooseItem("ComboBox2", "3")},
     {{"am 42", 1}, {"7up tsk", 1}, {"tsk tsk", 1}}},
};

using FilterTest = WindowCaseTest<FilterCase, PreferencesPanelTest>;

TEST_P(FilterTest, AListRunAppliesWhatThePageShows) {
    const FilterCase& c = GetParam();
    SetMemoText(kText);
    for (const Step& step : c.steps) {
        Do(step);
        ASSERT_FALSE(HasFatalFailure());
    }

    EXPECT_EQ(Listed(), c.listed);
    EXPECT_TRUE(script_.shown.empty());
    // Filters, stop lists and phrases change the table's items, never the count of the text.
    EXPECT_EQ(Find<QLabel>("Label4")->text().toStdString(), "space separated words: 12");
}

INSTANTIATE_TEST_SUITE_P(PreferencesPanelTest, FilterTest, testing::ValuesIn(kFilterCases),
                         CaseName());

// A stop list of the user's own, chosen through "a file...".
class StopListFileTest : public PreferencesPanelTest {
  protected:
    void SetUp() override {
        PreferencesPanelTest::SetUp();
        SetMemoText(kText);
    }

    // Chooses "a file..." with the dialog answering `path` (nothing: cancelled).
    void ChooseFile(std::optional<std::string> path) {
        script_.files.push_back(path ? std::optional(QString::fromStdString(*path)) : std::nullopt);
        ChooseFromList("ComboBoxStopList", "a file...");
    }

    std::string ShownStopList() {
        return Find<QComboBox>("ComboBoxStopList")->currentText().toStdString();
    }

    TempFolder folder_;
};

TEST_F(StopListFileTest, AFileIsReadWhenChosenAndAgainAtEachRun) {
    const std::string path = folder_.Write("mine.stop", "\xEF\xBB\xBFkings\r\n  TSK\t\n\n");
    ChooseFile(path);
    EXPECT_EQ(ShownStopList(), "mine.stop");
    ASSERT_EQ(script_.file_dialogs.size(), 1u);
    EXPECT_EQ(script_.file_dialogs[0].filter.toStdString(), "Stop list|*.txt *.stop");
    Counts expected = kEveryWord;
    expected.erase("Kings");
    expected.erase("tsk");
    EXPECT_EQ(Listed(), expected);

    // The file as it is at the run counts, not as it was when chosen.
    folder_.Write("mine.stop", "ok\n");
    expected = kEveryWord;
    expected.erase("ok");
    EXPECT_EQ(Listed(), expected);

    // A built-in list chosen after the file, then the file again from its own item.
    ChooseFromList("ComboBoxStopList", "English");
    EXPECT_EQ(Listed().count("am"), 0u);
    ChooseFromList("ComboBoxStopList", "mine.stop");
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(script_.shown, (std::vector<ShownBox>{{"open", "Open a stop list"}}));
}

TEST_F(StopListFileTest, AFileThatCannotBeReadLeavesThePreviousChoice) {
    const std::string not_utf8 = folder_.Write("latin1.txt", "the\ncaf\xE9\n");
    struct Case {
        const char* name;
        std::optional<std::string> path;
        const char* reason;  // in the error report; none: no report
    };
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, nullptr},
        {"missing", folder_.Path("missing.stop"), "No such file or directory"},
        {"a folder", folder_.Path(""), "Is a directory"},
        {"not UTF-8", not_utf8, "line 2"},
    };
    ChooseFromList("ComboBoxStopList", "German");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_.shown.clear();
        ChooseFile(c.path);
        EXPECT_EQ(ShownStopList(), "German");
        ASSERT_EQ(script_.shown.size(), c.reason ? 2u : 1u);
        if (c.reason) {
            EXPECT_EQ(script_.shown[1].kind, "error report");
            EXPECT_NE(script_.shown[1].text.find(*c.path), std::string::npos);
            EXPECT_NE(script_.shown[1].text.find(c.reason), std::string::npos);
        }
    }
    EXPECT_EQ(Find<QComboBox>("ComboBoxStopList")->findText("latin1.txt"), -1);
}

TEST_F(StopListFileTest, AFileGoneBeforeTheRunEndsInTheErrorReportWithTheTableAsItWas) {
    const std::string path = folder_.Write("gone.txt", "am\n");
    ChooseFile(path);
    const Counts before = Listed();
    std::filesystem::remove(path);
    script_.shown.clear();

    Click("Button5");

    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].kind, "error report");
    EXPECT_NE(script_.shown[0].text.find(path), std::string::npos);
    EXPECT_EQ(ShownCounts(), before);
}

TEST_F(PreferencesPanelTest, TheSeekListModeCountsSingleWordsWithoutTheStopList) {
    SetMemoText(kText);
    ChooseFromList("ComboBoxStopList", "English");
    ChooseFromList("ComboBoxPhrases", "2");
    SetSeekList({"of", "am", "tsk"});
    Find<QRadioButton>("RadioButton1")->setChecked(false);
    Find<QRadioButton>("RadioButton2")->setChecked(true);

    EXPECT_EQ(Listed(), (Counts{{"of", 1}, {"am", 1}, {"tsk", 2}}));
}

}  // namespace
}  // namespace quorvane::test
