// A fresh set of the program's windows for each test, with scripted dialogs, and helpers that
// drive the main window the way a user does.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/table/collation.h"
#include "gui/common/control_text.h"
#include "gui/forms.h"
#include "gui/main_window/grid_model.h"
#include "gui/scripted_dialogs.h"
#include "gui/text_box/memo_edit.h"

namespace quorvane::test {

using Row = std::array<std::string, 3>;

// ICU's root collation: the window's order of words under the "C" locale.
inline const Collation& RootCollation() {
    static const Collation root("");
    return root;
}

class MainWindowTest : public testing::Test {
  public:
    void SetUp() override {
        script_ = {};
        forms_ = std::make_unique<Forms>(RootCollation());
        form().SetUserDialogs(std::make_unique<ScriptedDialogs>(script_));
        form().show();
    }

    void TearDown() override {
        EXPECT_EQ(during_run_pending_, 0) << "no List run counted while the test ran";
        forms_.reset();
    }

    TForm1& form() { return forms_->form1; }

    // The control named `name`; fails the test when there is none of that type.
    template <class Widget>
    Widget* Find(const char* name) {
        auto* widget = form().findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name;
        return widget;
    }

    void Click(const char* button) {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }
    void Trigger(const char* menu_item) { Find<QAction>(menu_item)->trigger(); }

    MemoEdit* Memo1() { return Find<MemoEdit>("Memo1"); }

    // Replaces the memo's text exactly, line breaks included.
    void SetMemoText(std::string_view text) { Memo1()->SetText(TextFromUtf8(text)); }

    // Lets events run until "Open text" has finished; fails the test after a minute.
    void WaitForTextLoad() {
        QElapsedTimer timer;
        timer.start();
        while (form().TextLoading() && timer.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(form().TextLoading()) << "the text is still loading";
    }

    void SetSeekList(const std::vector<std::string>& items) {
        auto* list = Find<QListWidget>("ListBox1");
        list->clear();
        for (const std::string& item : items)
            list->addItem(QString::fromStdString(item));
    }

    // The results table as the view shows it, data rows only.
    std::vector<Row> ShownRows() {
        const QAbstractItemModel* model = Find<QTableView>("StringGrid1")->model();
        std::vector<Row> rows(static_cast<std::size_t>(model->rowCount()));
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < 3; ++c) {
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    model->index(r, c).data().toString().toStdString();
            }
        }
        return rows;
    }

    GridModel& Results() {
        return *static_cast<GridModel*>(Find<QTableView>("StringGrid1")->model());
    }

    std::string Label4() { return Find<QLabel>("Label4")->text().toStdString(); }

    bool RunControlsShown() {
        return Find<QPushButton>("Button7")->isVisible() ||
               Find<QProgressBar>("ProgressBar1")->isVisible();
    }

    // Runs `action` at the first pass of the event loop while the List command counts ("Cancel"
    // shown, the text read); the test fails if no run counts before the test ends.
    void DuringRun(std::function<void()> action) {
        ++during_run_pending_;
        auto* watch = new QTimer(&form());
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, action = std::move(action)] {
            if (!Find<QPushButton>("Button7")->isVisible() || form().ListReadsText())
                return;
            watch->stop();
            watch->deleteLater();
            --during_run_pending_;
            action();
        });
        watch->start();
    }

    ScriptedDialogs::Script script_;
    std::unique_ptr<Forms> forms_;
    int during_run_pending_ = 0;  // DuringRun actions not run yet
};

// A window test run once for each case of a table, in a fresh window each time.
template <class Case, class Fixture = MainWindowTest>
class WindowCaseTest : public Fixture, public testing::WithParamInterface<Case> {};

// `text` as a test name: its letters and digits, any run of other characters one "_".
inline std::string TestName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// The name of a case: its own `name`, the text of a plain string, or for a combination of
// tables the names of its parts joined by "_".
template <class Case>
std::string CaseNameOf(const Case& c) {
    if constexpr (std::is_convertible_v<const Case&, std::string_view>) {
        return TestName(c);
    } else {
        return TestName(c.name);
    }
}
template <class... Parts>
std::string CaseNameOf(const std::tuple<Parts...>& parts) {
    return std::apply(
        [](const auto&... part) {
            std::string name;
            ((name += (name.empty() ? "" : "_") + CaseNameOf(part)), ...);
            return name;
        },
        parts);
}

// Prints a case as its name in the test's messages, instead of its bytes. GoogleTest finds it
// through the case's own namespace: a test file whose cases are in an unnamed namespace says
// `using test::PrintTo;` there.
template <class Case>
requires requires(const Case& c) {
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

// Names each instance of a table test after its case, so that every case is an entry of its own
// in the test list.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return CaseNameOf(info.param);
    }
};

// The error report the window shows for an error, from its first line as the box shows it (with
// its full stop).
inline std::string ExpectedErrorReport(std::string_view first_line) {
    return std::string(first_line) +
           "\r\rPress Ok to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

// `count` words taken in turn from a vocabulary of `vocabulary` words ("w0", "w1", ...), sixteen
// to a line.
inline std::string CycledWords(std::size_t count, std::size_t vocabulary) {
    std::string text;
    text.reserve(count * 6);
    for (std::size_t i = 0; i < count; ++i) {
        text += 'w';
        text += std::to_string(i % vocabulary);
        text += (i % 16 == 15) ? "\r\n" : " ";
    }
    return text;
}

// The sum of the Frequency column.
inline std::uint64_t CountedWords(const std::vector<Row>& rows) {
    std::uint64_t sum = 0;
    for (const Row& row : rows)
        sum += std::stoull(row[1]);
    return sum;
}

}  // namespace quorvane::test
