// quorvane-bench-concordance: the Concordance window (offscreen) on a 100 MB text opened with
// "Open text". Prints one figure a line as NAME VALUE UNIT, each next to its target: the time from
// "Search" to the first rows shown and the longest wait of the event loop while the hits stream
// in, for a frequent word and for one of about 300,000 hits; and for the latter the longest wait
// of a sort by the word on the left and of scrolling through the table.
//
// Usage: quorvane-bench-concordance [TEXT_100MB]; without it it makes an English-like text.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/table/collation.h"
#include "event_loop_watch.h"
#include "gui/concordance/concordance_model.h"
#include "gui/forms.h"
#include "gui/main_window/grid_model.h"
#include "opening_dialogs.h"
#include "support/text_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

using quorvane::bench::EventLoopWatch;
using quorvane::bench::Milliseconds;
using quorvane::bench::WriteFile;

struct SearchFigures {
    double first_rows_ms = 0;
    double longest_wait_ms = 0;
    double seconds = 0;
    int rows = 0;
};

class Concordance {
  public:
    explicit Concordance(quorvane::TFormConcordance& window)
        : window_(window),
          table_(*window.findChild<QTableView*>(QStringLiteral("ConcordanceTable"))),
          model_(*static_cast<quorvane::ConcordanceModel*>(table_.model())) {}

    SearchFigures Search(const QString& word) {
        window_.findChild<QLineEdit*>(QStringLiteral("EditConcordance"))->setText(word);
        auto* search = window_.findChild<QPushButton*>(QStringLiteral("ButtonConcordanceSearch"));
        std::optional<Clock::time_point> first_rows;
        const QMetaObject::Connection seen =
            QObject::connect(&model_, &QAbstractItemModel::rowsInserted, &model_, [&] {
                if (!first_rows)
                    first_rows = Clock::now();
            });
        QApplication::processEvents();
        watch_.Start();
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(search, Qt::LeftButton);
        WaitWhileBusy();
        const Clock::time_point end = Clock::now();
        const Clock::duration longest = watch_.Stop();
        QObject::disconnect(seen);
        return {Milliseconds(first_rows.value_or(end) - start), Milliseconds(longest),
                Milliseconds(end - start) / 1000, model_.rowCount()};
    }

    // The longest wait of the event loop from choosing the order until the sorted rows show.
    double Sort(quorvane::ConcordanceOrder order) {
        auto* sort = window_.findChild<QComboBox*>(QStringLiteral("ComboBoxConcordanceSort"));
        QApplication::processEvents();
        watch_.Start();
        sort->setCurrentIndex(static_cast<int>(order));
        emit sort->activated(static_cast<int>(order));
        WaitWhileBusy();
        table_.viewport()->repaint();
        return Milliseconds(watch_.Stop());
    }

    // The longest single step of scrolling through the table: pages down from the top, jumps to
    // the end, the middle and back to the top, each painted.
    double Scroll() {
        QScrollBar* bar = table_.verticalScrollBar();
        Clock::duration longest{};
        const auto step = [&](int value) {
            const Clock::time_point start = Clock::now();
            bar->setValue(value);
            table_.viewport()->repaint();
            QApplication::processEvents();
            longest = std::max(longest, Clock::now() - start);
        };
        for (int page = 0; page < 50; ++page)
            step(bar->value() + bar->pageStep());
        for (const int value : {bar->maximum(), bar->maximum() / 2, 0, bar->maximum() / 3})
            step(value);
        return Milliseconds(longest);
    }

  private:
    void WaitWhileBusy() {
        while (window_.Busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    quorvane::TFormConcordance& window_;
    QTableView& table_;
    quorvane::ConcordanceModel& model_;
    EventLoopWatch watch_;
};

// The word of the results table whose count is nearest `count`.
QString WordCounted(const quorvane::Grid& grid, std::uint64_t count) {
    std::size_t best = 1;
    std::uint64_t best_distance = UINT64_MAX;
    for (std::size_t row = 1; row < grid.RowCount(); ++row) {
        const std::string& frequency = grid.Cell(1, row);
        if (frequency.empty())
            continue;
        const std::uint64_t n = std::stoull(frequency);
        const std::uint64_t distance = n > count ? n - count : count - n;
        if (distance < best_distance) {
            best = row;
            best_distance = distance;
        }
    }
    return QString::fromStdString(grid.Cell(0, best));
}

void Print(const char* name, const SearchFigures& figures) {
    std::printf("concordance_%s_rows %d rows\n", name, figures.rows);
    std::printf("concordance_%s_first_rows %.1f ms (target <= 100)\n", name, figures.first_rows_ms);
    std::printf("concordance_%s_longest_wait %.1f ms (target <= 50)\n", name,
                figures.longest_wait_ms);
    std::printf("concordance_%s_search %.3f s\n", name, figures.seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's own main does: large texts in the box grow without being copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QDir(folder.path()).filePath(QStringLiteral("english-100mb.txt"));
    if (argc <= 1) {
        std::string text;
        for (std::uint32_t piece = 1; piece <= 5; ++piece)
            text += quorvane::bench::MakeEnglishLikeText(20'000'000, piece);
        if (!folder.isValid() || !WriteFile(path, text)) {
            std::fprintf(stderr, "quorvane-bench-concordance: cannot write the sample text\n");
            return 1;
        }
    }

    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    quorvane::TForm1& form = forms.form1;
    form.SetUserDialogs(
        std::make_unique<quorvane::bench::OpeningDialogs>("quorvane-bench-concordance", path));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button13")), Qt::LeftButton);
    while (form.TextLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The word of about 300,000 hits, from the text's own table.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button5")), Qt::LeftButton);
    const QString word = WordCounted(form.ResultsModel().grid(), 300'000);
    const QString frequent = WordCounted(form.ResultsModel().grid(), UINT64_MAX);

    forms.form_concordance.show();
    if (!QTest::qWaitForWindowExposed(&forms.form_concordance))
        return 1;
    Concordance concordance(forms.form_concordance);
    Print("most_frequent_word", concordance.Search(frequent));
    Print("300k", concordance.Search(word));
    std::printf("concordance_300k_sort_longest_wait %.1f ms (target <= 100)\n",
                concordance.Sort(quorvane::ConcordanceOrder::kLeft1));
    std::printf("concordance_300k_scroll_longest_wait %.1f ms (target <= 100)\n",
                concordance.Scroll());
    return 0;
}
