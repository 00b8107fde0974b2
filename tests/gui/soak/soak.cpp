// quorvane-soak: the real main window, offscreen, driven by a seeded random stream of user actions
// until the time is up or something goes wrong: a crash, a sanitizer report, an error report no
// action asked for, controls left in a wrong state, or a table that differs from the core's count
// of the box's text under the settings of that moment. On a fault it prints the seed and the
// shortest list of actions it finds that repeats it.
//
// Usage: quorvane-soak [--minutes M] [--seed S]  runs fresh windows of up to 150 actions each,
//                                                 in child processes, for M minutes (default 1)
//        quorvane-soak --replay "K:X K:X ..."     runs those actions (kind K, seed X) in one
//                                                 window; exit status 1 on a fault
//        --plant-wrong-table 1                    (with either) alters a cell of the window's table
//                                                 after every List! that ran to its end, to show
//                                                 that the check and the shrinking catch it
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/base/error.h"
#include "core/count/builtin_stop_lists.h"
#include "core/count/list_run.h"
#include "core/io/stop_list_file.h"
#include "core/table/collation.h"
#include "core/table/ranking.h"
#include "core/text/word_scanner.h"
#include "gui/common/control_text.h"
#include "gui/forms.h"
#include "gui/main_window/grid_model.h"
#include "gui/main_window/stop_list_choice.h"
#include "gui/scripted_dialogs.h"
#include "gui/text_box/memo_edit.h"
#include "gui/text_box/memo_text.h"
#include "support/temp_folder.h"

namespace quorvane::soak {
namespace {

using Clock = std::chrono::steady_clock;

// What the user does. Each action draws its details from a seed of its own, so that a list of
// actions with some left out still does the same with the rest.
enum Kind : int {
    kType,
    kEnter,
    kBackspace,
    kSelectSome,
    kUndo,
    kPasteSmall,
    kPasteLarge,
    kPasteLargeCancelled,
    kOpenText,
    kOpenLarge,
    kOpenCancelled,
    kOpenInvalid,
    kOpenEmpty,
    kOpenMissing,
    kOpenFolder,
    kOpenDialogClosed,
    kDropFile,
    kDropText,
    kList,
    kListCancelled,
    kListClickedTwice,
    kListEditedDuring,
    kListPreferenceDuring,
    kSortWord,
    kSortFrequency,
    kSortRank,
    kClearAll,
    kClearColumn,
    kClearText,
    kCopy,
    kSaveText,
    kSaveCsv,
    kSaveBadPlace,
    kSeekAdd,
    kSeekRemove,
    kSeekRemoveAll,
    kSeekSave,
    kSeekOpen,
    kSeekOpenBad,
    kMode,
    kPreferenceCheck,
    kPreferenceLimit,
    kPreferenceLimitInvalid,
    kExactLength,
    kWordChart,
    kHelp,
    kAbout,
    kConcordance,
    kStopList,
    kPhrases,
    kStopListFile,
    kStopListFileEdit,
    kSaveExcel,
    kResultsDoubleClick,
    kKindCount,
};

// How often each kind comes, against 1 for the kinds not named.
int Weight(int kind) {
    switch (kind) {
        case kList:
            return 8;
        case kType:
            return 6;
        case kPasteSmall:
            return 4;
        case kSelectSome:
        case kOpenText:
        case kPreferenceLimit:
            return 3;
        case kEnter:
        case kBackspace:
        case kUndo:
        case kListCancelled:
        case kListClickedTwice:
        case kListEditedDuring:
        case kListPreferenceDuring:
        case kSeekAdd:
        case kSeekRemove:
        case kMode:
        case kPreferenceCheck:
        case kStopList:
        case kPhrases:
        case kStopListFile:
            return 2;
        default:
            return 1;
    }
}

constexpr const char* kNames[kKindCount] = {
    "type",
    "enter",
    "backspace",
    "select",
    "undo",
    "paste",
    "paste large",
    "paste large, cancelled",
    "open text",
    "open large",
    "open, cancelled",
    "open invalid",
    "open empty",
    "open missing",
    "open folder",
    "open, dialog closed",
    "drop file",
    "drop text",
    "List!",
    "List!, cancelled",
    "List! twice",
    "List!, edited",
    "List!, preference",
    "sort word",
    "sort frequency",
    "sort rank",
    "clear all",
    "clear column",
    "clear text",
    "copy",
    "save text",
    "save csv",
    "save into a bad place",
    "seek add",
    "seek remove",
    "seek remove all",
    "seek save",
    "seek open",
    "seek open bad",
    "mode",
    "preference check",
    "preference limit",
    "preference limit invalid",
    "exact length",
    "word chart",
    "help",
    "about",
    "concordance",
    "stop list",
    "phrases",
    "stop list file",
    "stop list file edited",
    "save Excel workbook",
    "double-click a results row",
};

// Set by --plant-wrong-table: the window's table is altered after each undisturbed List!.
bool plant_wrong_table = false;

struct Action {
    int kind = 0;
    std::uint32_t seed = 0;
};

std::string ActionsText(const std::vector<Action>& actions) {
    std::string text;
    for (const Action& a : actions)
        text += (text.empty() ? "" : " ") + std::to_string(a.kind) + ":" + std::to_string(a.seed);
    return text;
}

std::vector<Action> ParseActions(const std::string& text) {
    std::vector<Action> actions;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const std::size_t colon = item.find(':');
        actions.push_back({std::stoi(item.substr(0, colon)),
                           static_cast<std::uint32_t>(std::stoul(item.substr(colon + 1)))});
    }
    return actions;
}

std::vector<Action> MakeActions(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::vector<int> weights;
    for (int k = 0; k < kKindCount; ++k)
        weights.push_back(Weight(k));
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    std::vector<Action> actions;
    for (std::size_t i = 0; i < count; ++i)
        actions.push_back({kind(random), static_cast<std::uint32_t>(random())});
    return actions;
}

const Collation& RootCollation() {
    static const Collation root("");
    return root;
}

// Random texts with what the counting must get right: case variants, multi-byte letters,
// separators, digits, every kind of line break.
class Texts {
  public:
    explicit Texts(std::uint32_t seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

    std::string Word() {
        static const std::vector<std::string> words = {"the",
                                                       "The",
                                                       "THE",
                                                       "a",
                                                       "I",
                                                       "caf\xC3\xA9",
                                                       "CAF\xC3\x89",
                                                       "stra\xC3\x9F"
                                                       "e",
                                                       "x1y",
                                                       "42",
                                                       "2024-05",
                                                       "rhythm",
                                                       "queue",
                                                       "don't",
                                                       "\xD0\x94\xD0\xBE\xD0\xBC",
                                                       "\xE8\xAA\x9E",
                                                       "smile\xF0\x9F\x98\x80",
                                                       "co-op",
                                                       "end!",
                                                       "word"};
        std::string word = words[Below(words.size())];
        if (Chance(20))
            word += std::to_string(Below(50));
        return word;
    }

    std::string Separator() {
        static const std::vector<std::string> separators = {
            " ",  " ",  " ",  " ",   ", ", ". ",       "\r\n",
            "\n", "\r", "\t", " - ", "; ", "\xC2\xA0", "\xE2\x80\xA8"};
        return separators[Below(separators.size())];
    }

    std::string Text(std::size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += Word() + Separator();
        return text;
    }

    // A stop-list file as users write them: a byte-order mark or not, CR LF or LF, blank lines,
    // entries padded with spaces and TABs, apostrophes of either kind.
    std::string StopListFile() {
        std::string text = Chance(30) ? "\xEF\xBB\xBF" : "";
        const char* end = Chance(50) ? "\r\n" : "\n";
        for (std::size_t i = Below(12); i > 0; --i) {
            std::string word = Word();
            if (word == "don't" && Chance(50))
                word = "don\xE2\x80\x99t";
            text += (Chance(20) ? " \t" : "") + word + (Chance(20) ? "\t " : "") + end;
            if (Chance(15))
                text += end;
        }
        return text;
    }

  private:
    std::mt19937 random_;
};

QString Qs(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// One window and what the actions need around it.
class Session {
  public:
    Session() : forms_(std::make_unique<Forms>(RootCollation())) {
        form().SetUserDialogs(std::make_unique<test::ScriptedDialogs>(script_));
        form().show();
        QApplication::processEvents();
    }

    ~Session() {
        forms_.reset();
        QApplication::processEvents();
    }

    // Runs `action`; returns a description of the fault it shows, if any.
    std::optional<std::string> Do(const Action& action) {
        Texts texts(action.seed);
        const std::size_t shown_before = script_.shown.size();
        may_report_error_ = false;
        fault_.reset();
        Perform(action, texts);
        WaitWhileLoading();
        if (fault_)
            return fault_;
        for (std::size_t i = shown_before; i < script_.shown.size(); ++i) {
            const test::ShownBox& box = script_.shown[i];
            if (box.kind == "error report" && !may_report_error_)
                return "an error report no action asked for: " + box.text;
        }
        if (Find<QPushButton>("Button7")->isVisible() ||
            Find<QProgressBar>("ProgressBar1")->isVisible())
            return std::string("\"Cancel\" or the progress bar still shown");
        if (memo().isReadOnly())
            return std::string("the text box stayed read-only");
        return std::nullopt;
    }

  private:
    TForm1& form() { return forms_->form1; }
    MemoEdit& memo() { return *Find<MemoEdit>("Memo1"); }

    template <class Widget>
    Widget* Find(const char* name) {
        auto* widget = form().findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            std::fprintf(stderr, "quorvane-soak: no control %s\n", name);
            std::abort();
        }
        return widget;
    }

    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Trigger(const char* name) { Find<QAction>(name)->trigger(); }

    void WaitWhileLoading() {
        const Clock::time_point end = Clock::now() + std::chrono::minutes(2);
        while (form().TextLoading() && Clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (form().TextLoading())
            fault_ = "a text still loading after two minutes";
        QApplication::processEvents();
    }

    void ServeEvents(Clock::duration span) {
        const Clock::time_point end = Clock::now() + span;
        while (Clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // ComboBoxStopList's items: "no list", the built-in lists, the file chosen (once there is
    // one), "a file...".
    bool StopListFileChosen() {
        auto* box = Find<QComboBox>("ComboBoxStopList");
        const int file_item = static_cast<int>(BuiltinStopLists().size()) + 1;
        return box->count() == file_item + 2 && box->currentIndex() == file_item;
    }

    // "a file...", and in the dialog a good stop list, one that is no UTF-8, a missing file, or
    // no choice. The box shows the file's name when it was read.
    void ChooseStopListFile(Texts& texts) {
        auto* box = Find<QComboBox>("ComboBoxStopList");
        const std::size_t pick = texts.Below(10);
        std::optional<std::string> path;
        if (pick < 6) {
            path = folder_.Write(pick % 2 == 0 ? "stop.txt" : "common.stop", texts.StopListFile());
        } else if (pick < 8) {
            may_report_error_ = true;
            path = folder_.Write("not-utf8.txt", "ok\ncaf\xE9\n");
        } else if (pick < 9) {
            may_report_error_ = true;
            path = folder_.Path("missing.stop");
        }
        script_.files.push_back(path ? std::optional<QString>(Qs(*path)) : std::nullopt);
        box->setCurrentIndex(box->count() - 1);
        emit box->activated(box->currentIndex());
        if (pick < 6 && StopListFileChosen() &&
            box->currentText() == QFileInfo(Qs(*path)).fileName()) {
            stop_file_ = path;
            stop_file_valid_ = true;
        }
    }

    // Runs `action` at the first pass of the event loop while a List run counts or reads.
    void DuringRun(std::function<void()> action) {
        auto* watch = new QTimer(&form());
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, action = std::move(action)] {
            if (!Find<QPushButton>("Button7")->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            action();
        });
        watch->start();
        pending_watch_ = watch;
    }

    // Stopped as well as deleted: a watch left running would act in a later action whose own
    // "Cancel" shows (an opening text's), with a List! click of a run that has ended.
    void DropWatch() {
        if (pending_watch_) {
            pending_watch_->stop();
            pending_watch_->deleteLater();
        }
        pending_watch_.clear();
    }

    // Types `text` into the box key by key: line breaks as Enter, other characters as the text
    // of a key press (QTest knows keys for ASCII only).
    void Type(const QString& text) {
        for (const QChar c : text) {
            if (c == u'\r')
                continue;
            if (c == u'\n') {
                QTest::keyClick(&memo(), Qt::Key_Return);
                continue;
            }
            const QString key = c == u'\t' ? QStringLiteral(" ") : QString(c);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(&memo(), &press);
            QApplication::sendEvent(&memo(), &release);
        }
    }

    void SetCaret(Texts& texts) {
        QTextCursor cursor = memo().textCursor();
        const int end = memo().document()->characterCount() - 1;
        cursor.setPosition(static_cast<int>(texts.Below(static_cast<std::size_t>(end) + 1)));
        memo().setTextCursor(cursor);
    }

    void OpenFile(const std::string& path, std::optional<bool> cancel = std::nullopt) {
        script_.files.push_back(Qs(path));
        Click("Button13");
        if (cancel.value_or(false) && form().TextLoading())
            Click("Button7");
    }

    void Paste(const QString& text, Texts& texts) {
        SetCaret(texts);
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        if (texts.Chance(50)) {
            Click("Button11");
        } else {
            memo().setFocus();
            QTest::keyClick(&memo(), Qt::Key_V, Qt::ControlModifier);
        }
    }

    void Perform(const Action& action, Texts& texts) {
        switch (action.kind) {
            case kType:
                SetCaret(texts);
                memo().setFocus();
                Type(Qs(texts.Text(1 + texts.Below(40))));
                return;
            case kEnter:
                memo().setFocus();
                QTest::keyClick(&memo(), Qt::Key_Return);
                return;
            case kBackspace:
                SetCaret(texts);
                for (std::size_t i = texts.Below(5) + 1; i > 0; --i)
                    QTest::keyClick(&memo(), Qt::Key_Backspace);
                return;
            case kSelectSome: {
                SetCaret(texts);
                QTextCursor cursor = memo().textCursor();
                const int end = memo().document()->characterCount() - 1;
                cursor.setPosition(
                    std::min(end, cursor.position() + static_cast<int>(texts.Below(200))),
                    QTextCursor::KeepAnchor);
                memo().setTextCursor(cursor);
                return;
            }
            case kUndo:
                memo().undo();
                return;
            case kPasteSmall:
                Paste(Qs(texts.Text(texts.Below(2000))), texts);
                return;
            case kPasteLarge:
                Paste(Qs(texts.Text(600'000 + texts.Below(600'000))), texts);
                return;
            case kPasteLargeCancelled:
                Paste(Qs(texts.Text(3'000'000)), texts);
                QApplication::processEvents();
                if (form().TextLoading())
                    Click("Button7");
                return;
            case kOpenText:
                OpenFile(folder_.Write("text.txt", texts.Text(texts.Below(5000))));
                return;
            case kOpenLarge:
                OpenFile(
                    folder_.Write("large.txt", texts.Text(2'000'000 + texts.Below(3'000'000))));
                return;
            case kOpenCancelled:
                OpenFile(folder_.Write("cancelled.txt", texts.Text(3'000'000)), true);
                return;
            case kOpenInvalid:
                OpenFile(folder_.Write("invalid.txt", "caf\xE9 " + texts.Text(100)));
                return;
            case kOpenEmpty:
                OpenFile(folder_.Write("empty.txt", ""));
                return;
            case kOpenMissing:
                may_report_error_ = true;
                OpenFile(folder_.Path("missing.txt"));
                return;
            case kOpenFolder:
                may_report_error_ = true;
                OpenFile(folder_.Path(""));
                return;
            case kOpenDialogClosed:
                script_.files.push_back(std::nullopt);
                Click("Button13");
                return;
            case kDropFile: {
                const std::string path =
                    folder_.Write("dropped.txt", texts.Text(texts.Below(3000)));
                auto* data = new QMimeData;
                data->setUrls({QUrl::fromLocalFile(Qs(path))});
                QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton,
                                Qt::NoModifier);
                QApplication::sendEvent(texts.Chance(50) ? static_cast<QWidget*>(&memo())
                                                         : static_cast<QWidget*>(&form()),
                                        &drop);
                QApplication::processEvents();  // the drop opens the file once it has ended
                delete data;
                return;
            }
            case kDropText: {
                SetCaret(texts);
                QMimeData data;
                data.setText(Qs(texts.Text(texts.Below(500))));
                QDropEvent drop(memo().cursorRect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
                QApplication::sendEvent(memo().viewport(), &drop);
                return;
            }
            case kList:
            case kListCancelled:
            case kListClickedTwice:
            case kListEditedDuring:
            case kListPreferenceDuring:
                List(action.kind, texts);
                return;
            case kSortWord:
                Click("Button12");
                return;
            case kSortFrequency:
                Click("Button15");
                return;
            case kSortRank:
                Click("Button17");
                return;
            case kClearAll:
                Click("Button6");
                return;
            case kClearColumn:
                Click(texts.Chance(50) ? "Button16" : "Button18");
                return;
            case kClearText:
                Click("Button2");
                return;
            case kCopy:
                Click("Button19");
                return;
            case kSaveText:
                script_.files.push_back(Qs(folder_.Path("results.txt")));
                Click("Button4");
                return;
            case kSaveCsv:
                script_.files.push_back(Qs(folder_.Path("results.csv")));
                Click("BitBtn1");
                return;
            case kSaveBadPlace:
                may_report_error_ = true;
                script_.files.push_back(Qs(folder_.Path("no/such/folder/results.txt")));
                Click(texts.Chance(50) ? "Button4" : "Button9");
                return;
            case kSeekAdd:
                Find<QLineEdit>("Edit1")->setText(Qs(texts.Word()));
                Click("Button3");
                return;
            case kSeekRemove: {
                auto* list = Find<QListWidget>("ListBox1");
                if (list->count() > 0 && texts.Chance(80))
                    list->setCurrentRow(
                        static_cast<int>(texts.Below(static_cast<std::size_t>(list->count()))));
                Click("Button8");
                return;
            }
            case kSeekRemoveAll:
                Click("Button10");
                return;
            case kSeekSave:
                script_.files.push_back(Qs(folder_.Path("list.seek")));
                Click("Button9");
                return;
            case kSeekOpen:
                may_report_error_ = true;  // before a save there is no file
                script_.files.push_back(Qs(folder_.Path("list.seek")));
                Click("Button1");
                return;
            case kSeekOpenBad:
                may_report_error_ = true;
                script_.files.push_back(Qs(folder_.Write("bad.seek", "caf\xE9\r\n")));
                Click("Button1");
                return;
            case kMode:
                Find<QRadioButton>(texts.Chance(50) ? "RadioButton1" : "RadioButton2")->click();
                return;
            case kPreferenceCheck: {
                static const char* const boxes[] = {"CheckBox1", "CheckBox3", "CheckBox6",
                                                    "CheckBox2"};
                Find<QCheckBox>(boxes[texts.Below(4)])->click();
                return;
            }
            case kPreferenceLimit:
            case kPreferenceLimitInvalid:
            case kExactLength: {
                may_report_error_ = true;  // a limit that is no integer
                const char* name = action.kind == kExactLength ? "ComboBox3"
                                   : texts.Chance(50)          ? "ComboBox1"
                                                               : "ComboBox2";
                auto* box = Find<QComboBox>(name);
                if (action.kind == kPreferenceLimitInvalid) {
                    static const char* const bad[] = {"x", "", "-3", "99999999999999999999", "1.5"};
                    box->setEditText(QString::fromLatin1(bad[texts.Below(5)]));
                } else {
                    box->setCurrentIndex(
                        static_cast<int>(texts.Below(static_cast<std::size_t>(box->count()))));
                }
                if (texts.Chance(70))
                    emit box->activated(box->currentIndex());
                return;
            }
            case kWordChart:
                Trigger("MenuItem21");
                QApplication::processEvents();
                forms_->form_chart.hide();
                return;
            case kHelp:
                Trigger("MenuItem4");
                forms_->form4.hide();
                return;
            case kAbout:
                Trigger("MenuItem8");
                forms_->form2.hide();
                return;
            case kStopList: {
                // "no list", a built-in language or the file chosen before: not "a file...".
                auto* box = Find<QComboBox>("ComboBoxStopList");
                box->setCurrentIndex(
                    static_cast<int>(texts.Below(static_cast<std::size_t>(box->count() - 1))));
                emit box->activated(box->currentIndex());
                return;
            }
            case kStopListFile:
                ChooseStopListFile(texts);
                return;
            case kStopListFileEdit:
                // The window reads the file again at each List!: a later run sees the edit.
                if (stop_file_) {
                    stop_file_valid_ = texts.Chance(80);
                    folder_.Write(QFileInfo(Qs(*stop_file_)).fileName().toStdString(),
                                  stop_file_valid_ ? texts.StopListFile() : "caf\xE9\n");
                }
                return;
            case kSaveExcel:
                script_.files.push_back(Qs(folder_.Path("results.xlsx")));
                Trigger("SaveAsExcelWorkbook1");
                return;
            case kResultsDoubleClick: {
                auto* results = Find<QTableView>("StringGrid1");
                const QModelIndex cell = results->model()->index(
                    1 + static_cast<int>(texts.Below(5)), static_cast<int>(texts.Below(3)));
                results->scrollTo(cell);
                QTest::mouseDClick(results->viewport(), Qt::LeftButton, {},
                                   results->visualRect(cell).center());
                ServeEvents(std::chrono::milliseconds(300));
                forms_->form_concordance.hide();
                return;
            }
            case kPhrases: {
                auto* box = Find<QComboBox>("ComboBoxPhrases");
                box->setCurrentIndex(
                    static_cast<int>(texts.Below(static_cast<std::size_t>(box->count()))));
                emit box->activated(box->currentIndex());
                return;
            }
            case kConcordance: {
                Trigger("MenuItem22");
                TFormConcordance& window = forms_->form_concordance;
                window.findChild<QLineEdit*>(QStringLiteral("EditConcordance"))
                    ->setText(Qs(texts.Word()));
                if (texts.Chance(30))
                    window.findChild<QSpinBox*>(QStringLiteral("SpinBoxContext"))
                        ->setValue(static_cast<int>(texts.Below(230)));
                auto* sort =
                    window.findChild<QComboBox*>(QStringLiteral("ComboBoxConcordanceSort"));
                if (texts.Chance(30))
                    sort->setCurrentIndex(
                        static_cast<int>(texts.Below(static_cast<std::size_t>(sort->count()))));
                QTest::mouseClick(
                    window.findChild<QPushButton*>(QStringLiteral("ButtonConcordanceSearch")),
                    Qt::LeftButton);
                ServeEvents(std::chrono::milliseconds(300));
                // A click on a hit selects it in the text box, unless the text has changed.
                auto* hits = window.findChild<QTableView*>(QStringLiteral("ConcordanceTable"));
                if (hits->model()->rowCount() > 0 && texts.Chance(50)) {
                    const QModelIndex hit = hits->model()->index(
                        static_cast<int>(texts.Below(
                            static_cast<std::size_t>(std::min(hits->model()->rowCount(), 5)))),
                        0);
                    hits->scrollTo(hit);
                    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                                      hits->visualRect(hit).center());
                }
                if (texts.Chance(20))
                    QTest::mouseClick(
                        window.findChild<QPushButton*>(QStringLiteral("ButtonConcordanceCopy")),
                        Qt::LeftButton);
                window.hide();
                return;
            }
            default:
                return;
        }
    }

    // "List!", with something done during the run for the kinds that say so; checks the table
    // after a run that nothing disturbed.
    void List(int kind, Texts& texts) {
        const Grid before = form().ResultsModel().grid();
        const std::string label_before = Find<QLabel>("Label4")->text().toStdString();
        const std::size_t shown_before = script_.shown.size();
        bool disturbed = false;
        switch (kind) {
            case kListCancelled:
                DuringRun([this, &disturbed] {
                    disturbed = true;
                    Click("Button7");
                });
                break;
            case kListClickedTwice:
                DuringRun([this] { Click("Button5"); });
                break;
            case kListEditedDuring:
                DuringRun([this, &disturbed, &texts] {
                    disturbed = true;
                    SetCaret(texts);
                    Type(QStringLiteral("edit "));
                });
                break;
            case kListPreferenceDuring:
                DuringRun([this, &disturbed] {
                    disturbed = true;
                    Find<QCheckBox>("CheckBox3")->click();
                });
                break;
            default:
                break;
        }
        // A limit that is no integer ends the run in the error report, also in a run that the
        // check below leaves alone.
        if (Find<QCheckBox>("CheckBox1")->isChecked())
            may_report_error_ = true;
        // So does a stop-list file edited into one that is no UTF-8.
        if (StopListFileChosen() && !stop_file_valid_)
            may_report_error_ = true;
        // A text still loading is what the run counts; it waits for it.
        Click("Button5");
        DropWatch();
        WaitWhileLoading();
        if (disturbed || CancelRequested)
            return;
        if (plant_wrong_table && form().ResultsModel().grid().RowCount() > 1)
            const_cast<GridModel&>(form().ResultsModel()).Mutate([](Grid& grid) {
                grid.SetCell(1, 1, grid.Cell(1, 1) + "0");
            });
        CheckTable(before, label_before, shown_before);
    }

    // The stop list the window's box names, read by the core: the file's as it is now, or a
    // built-in list loaded by a box of our own at the same item (they come in one order).
    std::shared_ptr<const StopList> ExpectedStopList() {
        if (StopListFileChosen())
            return std::make_shared<const StopList>(ReadStopListFile(*stop_file_));
        QComboBox mirror;
        StopListChoice choice(mirror);
        mirror.setCurrentIndex(Find<QComboBox>("ComboBoxStopList")->currentIndex());
        return choice.Load();
    }

    void CheckTable(const Grid& before, const std::string& label_before, std::size_t shown_before) {
        const std::string text = MemoText(memo());
        const bool all_words = Find<QRadioButton>("RadioButton1")->isChecked();
        const std::vector<std::string> seek_list = SeekListItems(*Find<QListWidget>("ListBox1"));
        Grid expected = before;
        std::string label = label_before;
        bool error = false;
        if (!text.empty() && (all_words || !seek_list.empty())) {
            try {
                ListRunSettings settings;
                if (all_words) {
                    settings = {.ignore_numbers = Find<QCheckBox>("CheckBox6")->isChecked(),
                                .phrase_words = static_cast<unsigned>(
                                    Find<QComboBox>("ComboBoxPhrases")->currentIndex() + 1),
                                .stop_list = ExpectedStopList()};
                }
                ListRun run(all_words ? ListMode::kAllWords : ListMode::kOnlySeekList, text,
                            settings);
                run.SetFilters(
                    {.length_on = Find<QCheckBox>("CheckBox1")->isChecked(),
                     .min_text = Find<QComboBox>("ComboBox1")->currentText().toStdString(),
                     .max_text = Find<QComboBox>("ComboBox2")->currentText().toStdString(),
                     .require_vowel = Find<QCheckBox>("CheckBox3")->isChecked()});
                while (!run.Advance(1 << 20)) {
                }
                WriteRunToGrid(expected, run, seek_list, RootCollation());
                label = "space separated words: " + std::to_string(CountWords(text));
            } catch (const Error&) {
                error = true;
            }
        }
        if (error) {
            const bool reported =
                std::any_of(script_.shown.begin() + static_cast<std::ptrdiff_t>(shown_before),
                            script_.shown.end(),
                            [](const test::ShownBox& box) { return box.kind == "error report"; });
            if (!reported)
                fault_ =
                    "a run that cannot count (a limit that is no integer, a stop-list file "
                    "that is no UTF-8) gave no error report";
            may_report_error_ = true;
            expected = before;
            label = label_before;
        }
        const Grid& shown = form().ResultsModel().grid();
        if (shown.Rows() != expected.Rows()) {
            std::ostringstream out;
            out << "the table differs from the core's count: " << shown.RowCount() << " rows, "
                << expected.RowCount() << " expected";
            for (std::size_t r = 0; r < std::min(shown.RowCount(), expected.RowCount()); ++r) {
                if (shown.RowAt(r) != expected.RowAt(r)) {
                    out << "; first difference in row " << r << ": \"" << shown.Cell(0, r) << "\" "
                        << shown.Cell(1, r) << " " << shown.Cell(2, r) << " against \""
                        << expected.Cell(0, r) << "\" " << expected.Cell(1, r) << " "
                        << expected.Cell(2, r);
                    break;
                }
            }
            fault_ = out.str();
            return;
        }
        const std::string shown_label = Find<QLabel>("Label4")->text().toStdString();
        if (shown_label != label)
            fault_ = "Label4 shows \"" + shown_label + "\", expected \"" + label + "\"";
    }

    test::ScriptedDialogs::Script script_;
    test::TempFolder folder_;
    std::unique_ptr<Forms> forms_;
    QPointer<QTimer> pending_watch_;  // gone once it has fired
    bool may_report_error_ = false;
    std::optional<std::string> fault_;
    std::optional<std::string> stop_file_;  // the stop-list file the box shows, once read
    bool stop_file_valid_ = true;           // false once edited into one that is no UTF-8
};

// --- The supervisor: runs the actions in child processes, so that a crash or a sanitizer's end
// of the process is a fault like any other, and shrinks the list of a failing run. ---

std::string self_path;

// Runs this program with `arguments`; true when it ends with status 0.
bool RunChild(const std::vector<std::string>& arguments, bool quiet) {
    std::vector<char*> argv;
    argv.push_back(self_path.data());
    std::vector<std::string> copies = arguments;
    if (plant_wrong_table) {
        copies.emplace_back("--plant-wrong-table");
        copies.emplace_back("1");
    }
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (quiet) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int error = posix_spawn(&pid, self_path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        std::fprintf(stderr, "quorvane-soak: cannot start itself: %s\n", std::strerror(error));
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Fails(const std::vector<Action>& actions) {
    return !RunChild({"--replay", ActionsText(actions)}, true);
}

// Leaves out what it can while the rest still fails: halves, then quarters, down to single
// actions, for at most `budget`.
std::vector<Action> Shrink(std::vector<Action> actions, Clock::duration budget) {
    const Clock::time_point end = Clock::now() + budget;
    for (std::size_t chunk = std::max<std::size_t>(actions.size() / 2, 1); chunk >= 1; chunk /= 2) {
        for (std::size_t i = 0; i < actions.size() && actions.size() > 1;) {
            if (Clock::now() > end)
                return actions;
            std::vector<Action> fewer = actions;
            fewer.erase(
                fewer.begin() + static_cast<std::ptrdiff_t>(i),
                fewer.begin() + static_cast<std::ptrdiff_t>(std::min(i + chunk, fewer.size())));
            if (!fewer.empty() && Fails(fewer)) {
                actions = std::move(fewer);
                std::fprintf(stderr, "quorvane-soak: still failing with %zu actions\n",
                             actions.size());
            } else {
                i += chunk;
            }
        }
        if (chunk == 1)
            break;
    }
    return actions;
}

std::vector<Action> ReadLog(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string all;
    while (std::getline(in, line))
        all += line + " ";
    return ParseActions(all);
}

constexpr std::size_t kActionsPerRun = 150;

int Supervise(double minutes, std::uint32_t seed) {
    const Clock::time_point start = Clock::now();
    const auto duration = std::chrono::duration<double, std::ratio<60>>(minutes);
    test::TempFolder logs;
    std::size_t runs = 0;
    std::size_t actions_done = 0;
    for (std::uint32_t run_seed = seed; Clock::now() - start < duration; ++run_seed) {
        const std::string log = logs.Path("run.log");
        const double left =
            std::chrono::duration<double>(duration - (Clock::now() - start)).count();
        const bool passed = RunChild({"--run", std::to_string(run_seed), "--log", log, "--seconds",
                                      std::to_string(std::max(left, 1.0))},
                                     false);
        const std::vector<Action> done = ReadLog(log);
        ++runs;
        actions_done += done.size();
        if (passed)
            continue;
        const double taken =
            std::chrono::duration<double, std::ratio<60>>(Clock::now() - start).count();
        std::printf("soak: FAULT in run %zu, seed %u, after %zu actions (%.1f minutes)\n", runs,
                    run_seed, done.size(), taken);
        std::printf("soak: shrinking the %zu actions of that run...\n", done.size());
        std::fflush(stdout);
        const std::vector<Action> shortest = Shrink(done, std::chrono::minutes(10));
        std::printf("soak: the fault repeats with %zu actions:\n", shortest.size());
        for (const Action& a : shortest)
            std::printf("  %s\n", kNames[a.kind]);
        std::printf("soak: repeat it with: quorvane-soak --replay \"%s\"%s\n",
                    ActionsText(shortest).c_str(),
                    plant_wrong_table ? " --plant-wrong-table 1" : "");
        return 1;
    }
    const double taken =
        std::chrono::duration<double, std::ratio<60>>(Clock::now() - start).count();
    std::printf("soak: seed %u: %zu runs, %zu actions, %.1f minutes, 0 faults\n", seed, runs,
                actions_done, taken);
    return 0;
}

}  // namespace
}  // namespace quorvane::soak

int main(int argc, char** argv) {
    using namespace quorvane::soak;
    self_path = "/proc/self/exe";
    char resolved[4096] = {};
    if (const ssize_t n = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1); n > 0)
        self_path.assign(resolved, static_cast<std::size_t>(n));
    double minutes = 1;
    std::optional<std::uint32_t> seed;
    std::optional<std::uint32_t> run_seed;
    std::optional<std::string> replay;
    std::string log;
    double seconds = 1e9;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--minutes") {
            minutes = std::stod(value);
        } else if (option == "--seed") {
            seed = static_cast<std::uint32_t>(std::stoul(value));
        } else if (option == "--run") {
            run_seed = static_cast<std::uint32_t>(std::stoul(value));
        } else if (option == "--replay") {
            replay = value;
        } else if (option == "--log") {
            log = value;
        } else if (option == "--seconds") {
            seconds = std::stod(value);
        } else if (option == "--plant-wrong-table") {
            plant_wrong_table = value == "1";
        } else {
            std::fprintf(stderr, "quorvane-soak: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!replay && !run_seed) {
        const std::uint32_t s = seed.value_or(static_cast<std::uint32_t>(std::random_device{}()));
        std::printf("soak: seed %u, %.1f minutes\n", s, minutes);
        std::fflush(stdout);
        return Supervise(minutes, s);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<Action> actions =
        replay ? ParseActions(*replay) : MakeActions(*run_seed, kActionsPerRun);
    std::FILE* log_file = log.empty() ? nullptr : std::fopen(log.c_str(), "w");
    // A run ends early when the time is up: its remaining actions are left out.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<Action> in_time;
    std::optional<std::string> fault;
    {
        Session session;
        for (std::size_t i = 0; i < actions.size() && Clock::now() < deadline; ++i) {
            if (log_file != nullptr) {
                std::fprintf(log_file, "%d:%u\n", actions[i].kind, actions[i].seed);
                std::fflush(log_file);
            }
            if ((fault = session.Do(actions[i]))) {
                fault = "action " + std::to_string(i + 1) + " (" + kNames[actions[i].kind] +
                        "): " + *fault;
                break;
            }
        }
    }
    if (log_file != nullptr)
        std::fclose(log_file);
    if (fault) {
        std::fprintf(stderr, "soak: %s\n", fault->c_str());
        return 1;
    }
    return 0;
}
