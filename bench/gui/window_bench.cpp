// quorvane-bench-window: the real main window (offscreen). Prints one figure a line as NAME VALUE
// UNIT, each next to its target: "Open text" of a 20 MB real text, a 1 MB word and a 20 MB text
// on one line (time until the box holds the text, the longest time the event loop went unserved),
// a letter typed at the start, middle and end of each, the memory with a 100 MB text opened, and
// "List!" on a 20 MB English-like text (time, longest wait, how fast "Cancel" stops a run), and
// "List!" of the 20 MB text with phrases of 2 words and with the English stop list.
//
// Usage: quorvane-bench-window [REAL_TEXT_20MB [TEXT_100MB]]; without them it makes English-like
// texts of those sizes. QUORVANE_BENCH_ONLY=real, word or line prints only the open, typing and
// List! figures of that text; QUORVANE_BENCH_ONLY=phrases, those of phrases and a stop list;
// =paste, the paste figures (20 MB real, 20 MB of one word a line, 100 MB: the longest wait) and
// the time from "List!" to a visible "Cancel".
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "core/table/collation.h"
#include "event_loop_watch.h"
#include "gui/forms.h"
#include "gui/text_box/memo_edit.h"
#include "opening_dialogs.h"
#include "support/text_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

using quorvane::bench::EventLoopWatch;
using quorvane::bench::Milliseconds;
using quorvane::bench::WriteFile;

long ResidentKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string name;
    long value = 0;
    while (in >> name) {
        if (name == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 10, '\n');
    }
    return -1;
}

std::uintmax_t FileSize(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary | std::ios::ate);
    return static_cast<std::uintmax_t>(in.tellg());
}

double CpuSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void RunEventsFor(std::chrono::milliseconds duration) {
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class Window {
  public:
    explicit Window(quorvane::TForm1& form)
        : form_(form),
          memo_(*form.findChild<quorvane::MemoEdit*>(QStringLiteral("Memo1"))),
          watch_([cancel = form.findChild<QPushButton*>(QStringLiteral("Button7"))] {
              return cancel->isVisible();
          }) {}

    quorvane::MemoEdit& memo() { return memo_; }
    EventLoopWatch& watch() { return watch_; }

    void Click(const char* button) {
        QTest::mouseClick(form_.findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    struct OpenFigures {
        double seconds = 0;      // until the box holds the text
        double cpu_seconds = 0;  // of both threads: what a busy machine does not swell
        double longest_wait_ms = 0;
    };

    // "Open text" of `path`.
    OpenFigures Open(const QString& path) {
        form_.SetUserDialogs(
            std::make_unique<quorvane::bench::OpeningDialogs>("quorvane-bench-window", path));
        QApplication::processEvents();
        watch_.Start();
        const double cpu_start = CpuSeconds();
        const Clock::time_point start = Clock::now();
        Click("Button13");
        while (form_.TextLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const Clock::duration took = Clock::now() - start;
        watch_.Stop();
        return {Milliseconds(took) / 1000, CpuSeconds() - cpu_start,
                Milliseconds(watch_.Longest())};
    }

    // "List!" of the text in the box: the time from the click to the filled table, and the
    // longest wait of the event loop meanwhile (the reading of the text, the count, the ranking
    // and the table's update included).
    std::pair<double, double> List() {
        QApplication::processEvents();
        watch_.Start();
        const Clock::time_point start = Clock::now();
        Click("Button5");
        const Clock::duration took = Clock::now() - start;
        watch_.Stop();
        QApplication::processEvents();
        return {Milliseconds(took) / 1000, Milliseconds(watch_.Longest())};
    }

    // A letter typed at `position`: the time from the key to the painted box, and the longest
    // wait of the event loop until things settle.
    std::pair<double, double> Type(int position) {
        QTextCursor cursor(memo_.document());
        cursor.setPosition(position);
        memo_.setTextCursor(cursor);
        memo_.ensureCursorVisible();
        RunEventsFor(std::chrono::milliseconds(150));
        watch_.Start();
        const Clock::time_point start = Clock::now();
        QTest::keyClick(&memo_, Qt::Key_X);
        memo_.viewport()->repaint();
        const Clock::duration took = Clock::now() - start;
        RunEventsFor(std::chrono::milliseconds(150));
        watch_.Stop();
        return {Milliseconds(took), Milliseconds(watch_.Longest())};
    }

  private:
    quorvane::TForm1& form_;
    quorvane::MemoEdit& memo_;
    EventLoopWatch watch_;
};

void PrintMemory(Window& window, const QString& path) {
    window.Click("Button2");
    QApplication::processEvents();
    malloc_trim(0);
    const long before = ResidentKilobytes();
    window.Open(path);
    RunEventsFor(std::chrono::milliseconds(200));
    const long after = ResidentKilobytes();
    const double text_mb = static_cast<double>(FileSize(path)) / 1e6;
    const double grown_mb = static_cast<double>(after - before) * 1024 / 1e6;
    std::printf("window_memory_100mb_open %.0f MB (%.2f x the text of %.0f MB; target <= 4)\n",
                grown_mb, grown_mb / text_mb, text_mb);
    window.Click("Button5");
    QApplication::processEvents();
    const double listed_mb = static_cast<double>(ResidentKilobytes() - before) * 1024 / 1e6;
    std::printf(
        "window_memory_100mb_open_and_listed %.0f MB (%.2f x the text; target <= 4; above "
        "the empty window)\n",
        listed_mb, listed_mb / text_mb);
    std::printf("window_memory_process_100mb_open_and_listed %.0f MB (%.2f x the text)\n",
                static_cast<double>(ResidentKilobytes()) * 1024 / 1e6,
                static_cast<double>(ResidentKilobytes()) * 1024 / 1e6 / text_mb);
    window.Click("Button2");
    QApplication::processEvents();
    malloc_trim(0);
}

// "List!" three times, a letter typed before each run so that each reads the text anew: the
// median time in seconds and the longest wait in milliseconds.
std::pair<double, double> ListAfterEdits(Window& window) {
    std::vector<double> times;
    double wait = 0;
    for (int run = 0; run < 3; ++run) {
        window.Type(run);
        const auto [seconds, longest] = window.List();
        times.push_back(seconds);
        wait = std::max(wait, longest);
    }
    std::sort(times.begin(), times.end());
    return {times[1], wait};
}

// The same six times, alternately with every pass of the loop watched (which keeps a processor
// busy, see EventLoopWatch) and with the loop ticked every millisecond: {time, wait} of each,
// those of the runs with every pass watched first.
std::pair<std::pair<double, double>, std::pair<double, double>> ListAfterEditsBothWatches(
    Window& window) {
    std::vector<double> times[2];
    double waits[2] = {0, 0};
    for (int run = 0; run < 6; ++run) {
        const int light = run % 2;
        window.watch().SetEveryPass(light == 0);
        window.Type(run);
        const auto [seconds, longest] = window.List();
        times[light].push_back(seconds);
        waits[light] = std::max(waits[light], longest);
    }
    window.watch().SetEveryPass(true);
    for (std::vector<double>& kind : times)
        std::sort(kind.begin(), kind.end());
    return {{times[0][1], waits[0]}, {times[1][1], waits[1]}};
}

// Opens `path` three times (the median time, the worst wait), types a letter at the start, the
// middle and the end, then lists the words three times (the median time, the worst wait), a
// letter typed before each run so that each reads the text anew.
void PrintOpenTypingAndList(Window& window, const char* name, const QString& path,
                            const char* open_target, const char* list_target,
                            const char* list_wait_target) {
    std::vector<double> times;
    std::vector<double> cpu_times;
    double worst_wait = 0;
    for (int run = 0; run < 3; ++run) {
        window.Click("Button2");
        QApplication::processEvents();
        const Window::OpenFigures figures = window.Open(path);
        times.push_back(figures.seconds);
        cpu_times.push_back(figures.cpu_seconds);
        worst_wait = std::max(worst_wait, figures.longest_wait_ms);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu_times.begin(), cpu_times.end());
    std::printf("window_open_%s %.3f s%s\n", name, times[1], open_target);
    std::printf("window_open_%s_cpu_time %.3f s\n", name, cpu_times[1]);
    std::printf("window_open_%s_longest_wait %.1f ms (target <= 100)\n", name, worst_wait);
    const int end = window.memo().document()->characterCount() - 1;
    const std::pair<const char*, int> places[] = {{"start", 0}, {"middle", end / 2}, {"end", -1}};
    for (const auto& [place, at] : places) {
        const int position = at < 0 ? window.memo().document()->characterCount() - 1 : at;
        const auto [key_ms, wait] = window.Type(position);
        std::printf("window_type_%s_%s %.1f ms (target <= 100; longest wait %.1f ms)\n", name,
                    place, key_ms, wait);
    }
    const auto [list_time, list_wait] = ListAfterEdits(window);
    std::printf("window_list_%s %.3f s%s\n", name, list_time, list_target);
    std::printf("window_list_%s_longest_wait %.1f ms%s\n", name, list_wait, list_wait_target);
    std::fflush(stdout);
}

// "List!" of the text at `path` with phrases of 2 words, and with the English stop list, on the
// Preferences page: the median of three runs after an edit each, and the longest wait.
void PrintPhraseList(quorvane::TForm1& form, Window& window, const char* name,
                     const QString& path) {
    auto* phrases = form.findChild<QComboBox*>(QStringLiteral("ComboBoxPhrases"));
    auto* stop_lists = form.findChild<QComboBox*>(QStringLiteral("ComboBoxStopList"));
    window.Click("Button2");
    QApplication::processEvents();
    window.Open(path);
    struct Setting {
        const char* figure;
        int phrases_index;
        const char* stop_list;
        const char* target;
    };
    for (const Setting& setting : {Setting{"phrases_2", 1, "no list", " (target <= 0.6)"},
                                   Setting{"stop_list_en", 0, "English", ""}}) {
        phrases->setCurrentIndex(setting.phrases_index);
        stop_lists->setCurrentIndex(stop_lists->findText(QString::fromLatin1(setting.stop_list)));
        if (setting.phrases_index == 0) {
            const auto [time, wait] = ListAfterEdits(window);
            std::printf("window_list_%s_%s %.3f s%s\n", setting.figure, name, time, setting.target);
            std::printf("window_list_%s_%s_longest_wait %.1f ms (target <= 50)\n", setting.figure,
                        name, wait);
            continue;
        }
        // Counting and ranking phrases keeps both processors busy: the time is taken with the
        // loop ticked every millisecond, the waits with every pass watched.
        const auto [every_pass, light] = ListAfterEditsBothWatches(window);
        std::printf("window_list_%s_%s %.3f s%s\n", setting.figure, name, light.first,
                    setting.target);
        std::printf("window_list_%s_%s_longest_wait %.1f ms (target <= 50)\n", setting.figure, name,
                    every_pass.second);
        std::printf(
            "window_list_%s_%s_every_pass_watched %.3f s (for comparison: the watch's "
            "thread keeping a processor busy; longest wait ticked every millisecond "
            "%.1f ms)\n",
            setting.figure, name, every_pass.first, light.second);
    }
    phrases->setCurrentIndex(0);
    stop_lists->setCurrentIndex(0);
    std::fflush(stdout);
}

// "List!" on a 20 MB English-like text: the existing figures of the List command.
void PrintListFigures(quorvane::TForm1& form, Window& window) {
    auto* list = form.findChild<QPushButton*>(QStringLiteral("Button5"));
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("Button7"));
    auto* table = form.findChild<QTableView*>(QStringLiteral("StringGrid1"));
    quorvane::MemoEdit& memo = window.memo();

    const std::string text = quorvane::bench::MakeEnglishLikeText(20 * 1000 * 1000, 1);
    const Clock::time_point fill_start = Clock::now();
    memo.SetText(QString::fromStdString(text));
    QApplication::processEvents();
    std::printf("window_memo_fill_20mb %.2f s\n", Milliseconds(Clock::now() - fill_start) / 1000);

    // A one-character edit at the end of the text before each run, so that every run reads the
    // text anew, as the first "List!" after a paste does.
    auto touch_text = [&memo] {
        QTextCursor cursor(memo.document());
        cursor.movePosition(QTextCursor::End);
        if (memo.document()->characterAt(memo.document()->characterCount() - 2) == u' ') {
            cursor.deletePreviousChar();
        } else {
            cursor.insertText(QStringLiteral(" "));
        }
    };

    // Best of three complete runs; gaps the worst of the three.
    EventLoopWatch& watch = window.watch();
    Clock::duration best_run = Clock::duration::max();
    Clock::duration longest_gap{};
    Clock::duration longest_loop_gap{};
    for (int run = 0; run < 3; ++run) {
        touch_text();
        QApplication::processEvents();
        watch.Start();
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(list, Qt::LeftButton);
        const Clock::duration took = Clock::now() - start;
        watch.Stop();
        QApplication::processEvents();
        best_run = std::min(best_run, took);
        longest_gap = std::max(longest_gap, watch.Longest());
        longest_loop_gap = std::max(longest_loop_gap, watch.LongestInLoop());
    }
    std::printf("window_list_20mb_english_like %.3f s (target <= 0.3)\n",
                Milliseconds(best_run) / 1000);
    std::printf("window_list_rows %d rows\n", table->model()->rowCount());
    std::printf("window_loop_longest_event_gap %.1f ms (target <= 50)\n",
                Milliseconds(longest_loop_gap));
    std::printf(
        "window_longest_event_gap %.1f ms (target <= 50; from the click to the filled table)\n",
        Milliseconds(longest_gap));

    // The same text once more, unchanged since the last run: nothing to read again.
    {
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(list, Qt::LeftButton);
        std::printf("window_list_20mb_unchanged_text %.3f s\n",
                    Milliseconds(Clock::now() - start) / 1000);
        QApplication::processEvents();
    }

    // "Cancel" pressed 10, 30 and 60 ms into the word loop: the time until the command has
    // returned with the counted words in the table. The worst of the three.
    Clock::duration worst_cancel{};
    for (const int delay_ms : {10, 30, 60}) {
        touch_text();
        QApplication::processEvents();
        std::optional<Clock::time_point> loop_seen;
        std::optional<Clock::time_point> cancelled_at;
        QTimer canceller;
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, &canceller, [&] {
            if (!cancel->isVisible() || cancelled_at)
                return;
            const Clock::time_point now = Clock::now();
            if (!loop_seen)
                loop_seen = now;
            if (now - *loop_seen < std::chrono::milliseconds(delay_ms))
                return;
            cancelled_at = now;
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        canceller.start();
        QTest::mouseClick(list, Qt::LeftButton);
        const Clock::time_point returned = Clock::now();
        canceller.stop();
        QApplication::processEvents();
        if (!cancelled_at) {
            std::printf("window_cancel_latency_%dms n/a (the run ended first)\n", delay_ms);
            continue;
        }
        worst_cancel = std::max(worst_cancel, returned - *cancelled_at);
    }
    std::printf("window_cancel_latency %.1f ms (target <= 100)\n", Milliseconds(worst_cancel));
}

std::string ReadWholeFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 20 MB of one word a line.
std::string WordLines() {
    std::string text;
    text.reserve(20'100'000);
    for (std::size_t i = 0; text.size() < 20'000'000; ++i)
        text += "word" + std::to_string(i % 977) + "\n";
    return text;
}

// "Paste From Clipboard" of `text` into the empty box: the longest wait of the event loop until
// the text is in, and the time it took.
void PrintPaste(Window& window, const char* name, const std::string& text) {
    window.Click("Button2");
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QApplication::processEvents();
    auto& form = *static_cast<quorvane::TForm1*>(window.memo().window());
    window.watch().Start();
    const Clock::time_point start = Clock::now();
    window.Click("Button11");
    while (form.TextLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Clock::duration took = Clock::now() - start;
    window.watch().Stop();
    std::printf("window_paste_%s_longest_wait %.1f ms (target <= 100)\n", name,
                Milliseconds(window.watch().Longest()));
    std::printf("window_paste_%s %.3f s\n", name, Milliseconds(took) / 1000);
    QGuiApplication::clipboard()->clear();
    window.Click("Button2");
    QApplication::processEvents();
}

// "List!" on a text that must be read first: the time from the click to the first pass of the
// event loop with "Cancel" shown. `set` puts the text in the box.
void PrintListCancelShown(Window& window, const char* name,
                          const std::function<void(quorvane::MemoEdit&)>& set) {
    window.Click("Button2");
    set(window.memo());
    QApplication::processEvents();
    auto* cancel = window.memo().window()->findChild<QPushButton*>(QStringLiteral("Button7"));
    std::optional<Clock::time_point> shown;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!shown && cancel->isVisible())
            shown = Clock::now();
    });
    watch.start();
    const Clock::time_point start = Clock::now();
    window.Click("Button5");
    watch.stop();
    QApplication::processEvents();
    if (!shown) {
        std::printf("window_list_cancel_shown_%s n/a (the run ended first)\n", name);
        return;
    }
    std::printf("window_list_cancel_shown_%s %.1f ms (target <= 50; from the click)\n", name,
                Milliseconds(*shown - start));
}

void PrintPasteAndListStart(Window& window, const QString& real, const QString& large) {
    const std::string real_text = ReadWholeFile(real);
    const std::string word_lines = WordLines();
    PrintPaste(window, "20mb_real", real_text);
    PrintPaste(window, "20mb_word_lines", word_lines);
    PrintPaste(window, "100mb", ReadWholeFile(large));
    PrintListCancelShown(window, "20mb_real", [&](quorvane::MemoEdit& memo) {
        memo.SetText(QString::fromStdString(real_text));
    });
    PrintListCancelShown(
        window, "20mb_word_lines_set_with_setplaintext",
        [&](quorvane::MemoEdit& memo) { memo.setPlainText(QString::fromStdString(word_lines)); });
    window.Click("Button2");
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's own main does: large texts in the box grow without being copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const auto in_folder = [&](const char* name) {
        return QDir(folder.path()).filePath(QString::fromLatin1(name));
    };
    QString real = argc > 1 ? QString::fromLocal8Bit(argv[1]) : in_folder("english-20mb.txt");
    QString large = argc > 2 ? QString::fromLocal8Bit(argv[2]) : in_folder("english-100mb.txt");
    const QString word = in_folder("word-1mb.txt");
    const QString line = in_folder("line-20mb.txt");
    std::string one_line;
    one_line.reserve(20'000'000);
    for (std::size_t i = 0; one_line.size() < 20'000'000; ++i)
        one_line += "word" + std::to_string(i % 977) + (i % 5 == 4 ? ", " : " ");
    bool written = folder.isValid() && WriteFile(word, std::string(1'000'000, 'a')) &&
                   WriteFile(line, one_line);
    if (argc <= 1)
        written = written && WriteFile(real, quorvane::bench::MakeEnglishLikeText(20'000'000, 1));
    if (argc <= 2) {
        std::string text;
        for (std::uint32_t piece = 1; piece <= 5; ++piece)
            text += quorvane::bench::MakeEnglishLikeText(20'000'000, piece);
        written = written && WriteFile(large, text);
    }
    one_line = {};
    if (!written) {
        std::fprintf(stderr, "quorvane-bench-window: cannot write the sample texts\n");
        return 1;
    }

    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    quorvane::TForm1& form = forms.form1;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Window window(form);
    RunEventsFor(std::chrono::milliseconds(100));

    const QByteArray only = qgetenv("QUORVANE_BENCH_ONLY");
    if (!only.isEmpty()) {
        if (only == "word")
            PrintOpenTypingAndList(window, "1mb_word", word, "", "", " (target <= 100)");
        if (only == "line")
            PrintOpenTypingAndList(window, "20mb_one_line", line, " (target <= 1.0)", "",
                                   " (target <= 100)");
        if (only == "real")
            PrintOpenTypingAndList(window, "20mb_real", real, "", "", "");
        if (only == "phrases")
            PrintPhraseList(form, window, argc > 1 ? "20mb_real" : "20mb_english_like", real);
        if (only == "paste")
            PrintPasteAndListStart(window, real, large);
        return 0;
    }
    PrintMemory(window, large);
    const char* real_name = argc > 1 ? "20mb_real" : "20mb_english_like";
    PrintOpenTypingAndList(window, real_name, real, " (target <= 1.0)", " (target <= 0.3)",
                           " (target <= 50)");
    PrintOpenTypingAndList(window, "1mb_word", word, "", "", " (target <= 100)");
    PrintOpenTypingAndList(window, "20mb_one_line", line, " (target <= 1.0)", "",
                           " (target <= 100)");
    PrintPhraseList(form, window, real_name, real);
    window.Click("Button2");
    PrintListFigures(form, window);
    PrintPasteAndListStart(window, real, large);
    return 0;
}
