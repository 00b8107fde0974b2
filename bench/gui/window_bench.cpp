// quorvane-bench-window: "List!" pressed in the real main window (offscreen) on a 20 MB
// English-like text. Prints one figure a line as NAME VALUE UNIT: the time from the click to the
// filled table, the longest time the event loop went unserved, and how fast "Cancel" stops a run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "core/table/collation.h"
#include "gui/forms.h"
#include "support/text_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Notes every pass of the event loop, nested ones included, and the longest time between two.
class EventLoopWatch {
  public:
    explicit EventLoopWatch(QPushButton& cancel) : cancel_(cancel) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    }

    void Start() {
        longest_ = longest_in_loop_ = {};
        last_ = Clock::now();
        last_in_loop_ = false;
        timer_.start();
    }

    void Stop() {
        timer_.stop();
        longest_ = std::max(longest_, Clock::now() - last_);
    }

    // Over the whole command, from the click on.
    Clock::duration Longest() const { return longest_; }
    // Between two passes that both fell inside the word loop ("Cancel" shown).
    Clock::duration LongestInLoop() const { return longest_in_loop_; }

  private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        const bool in_loop = cancel_.isVisible();
        longest_ = std::max(longest_, now - last_);
        if (in_loop && last_in_loop_)
            longest_in_loop_ = std::max(longest_in_loop_, now - last_);
        last_ = now;
        last_in_loop_ = in_loop;
    }

    QPushButton& cancel_;
    QTimer timer_;
    Clock::time_point last_;
    bool last_in_loop_ = false;
    Clock::duration longest_{};
    Clock::duration longest_in_loop_{};
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    quorvane::TForm1& form = forms.form1;
    form.show();
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* list = form.findChild<QPushButton*>(QStringLiteral("Button5"));
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("Button7"));
    auto* table = form.findChild<QTableView*>(QStringLiteral("StringGrid1"));

    const std::string text = quorvane::bench::MakeEnglishLikeText(20 * 1000 * 1000, 1);
    const Clock::time_point fill_start = Clock::now();
    memo->setPlainText(QString::fromStdString(text));
    QApplication::processEvents();
    std::printf("window_memo_fill_20mb %.2f s\n", Milliseconds(Clock::now() - fill_start) / 1000);

    // A one-character edit at the end of the text before each run, so that every run reads the
    // text anew, as the first "List!" after a paste does.
    auto touch_text = [memo] {
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        if (memo->document()->characterAt(memo->document()->characterCount() - 2) == u' ') {
            cursor.deletePreviousChar();
        } else {
            cursor.insertText(QStringLiteral(" "));
        }
    };

    // Best of three complete runs; gaps the worst of the three.
    EventLoopWatch watch(*cancel);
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
    std::printf("window_list_20mb %.3f s (target <= 1.5)\n", Milliseconds(best_run) / 1000);
    std::printf("window_list_rows %d rows\n", table->model()->rowCount());
    std::printf("window_loop_longest_event_gap %.1f ms (target <= 50)\n",
                Milliseconds(longest_loop_gap));
    std::printf("window_longest_event_gap %.1f ms\n", Milliseconds(longest_gap));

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
    return 0;
}
