// quorvane-bench-results: the results table's "Copy to Clip", "Save as csv (Excel)" and "Save as
// text" pressed in the real main window (offscreen) over 500,000 ranked rows. Prints one figure a
// line as NAME VALUE UNIT, the best of three presses each.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableView>

#include "core/table/collation.h"
#include "gui/forms.h"
#include "gui/grid_model.h"
#include "gui/user_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRows = 500'000;

// Answers every save dialog with one path and keeps every message to itself.
class AnsweringDialogs final : public quorvane::UserDialogs {
  public:
    explicit AnsweringDialogs(QString& answer, QString& last_message)
        : answer_(answer), last_message_(last_message) {}

    void Message(const QString& text) override { last_message_ = text; }
    void Warning(const QString& text) override { last_message_ = text; }
    bool ErrorReport(const QString& text) override {
        last_message_ = text;
        return true;
    }
    std::optional<QString> GetOpenFileName(const quorvane::FileDialogSettings&) override {
        return std::nullopt;
    }
    std::optional<QString> GetSaveFileName(const quorvane::FileDialogSettings&) override {
        return answer_;
    }

  private:
    QString& answer_;
    QString& last_message_;
};

// A table as a List run leaves it: words with descending counts, ranks 1 to N.
void FillRankedRows(quorvane::Grid& grid) {
    grid.SetRowCount(kRows + 1);
    grid.SetCell(0, 0, "Word");
    grid.SetCell(1, 0, "Frequency");
    grid.SetCell(2, 0, "Rank");
    for (std::size_t row = 1; row <= kRows; ++row) {
        grid.SetCell(0, row, "word" + std::to_string(row));
        grid.SetCell(1, row, std::to_string(kRows - row + 1));
        grid.SetCell(2, row, std::to_string(row));
    }
}

// The best of three clicks of `button`, in seconds.
double BestOfThree(QPushButton& button) {
    Clock::duration best = Clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        const Clock::time_point start = Clock::now();
        button.click();
        best = std::min(best, Clock::now() - start);
        QApplication::processEvents();
    }
    return std::chrono::duration<double>(best).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    quorvane::TForm1& form = forms.form1;
    QString answer;
    QString last_message;
    form.SetUserDialogs(std::make_unique<AnsweringDialogs>(answer, last_message));
    form.show();

    auto* table = form.findChild<QTableView*>(QStringLiteral("StringGrid1"));
    static_cast<quorvane::GridModel*>(table->model())->Mutate(&FillRankedRows);
    QApplication::processEvents();

    char folder_pattern[] = "/tmp/quorvane-bench-results-XXXXXX";
    if (::mkdtemp(folder_pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folder_pattern;

    auto* copy = form.findChild<QPushButton*>(QStringLiteral("Button19"));
    const double copy_seconds = BestOfThree(*copy);
    const qsizetype copied = QGuiApplication::clipboard()->text().size();
    std::printf("results_copy_500k_rows %.3f s (target < 1; %lld characters)\n", copy_seconds,
                static_cast<long long>(copied));

    struct Save {
        const char* name;
        const char* button;
        const char* file;
    };
    for (const Save& save : {Save{"results_save_csv_500k_rows", "BitBtn1", "results.csv"},
                             Save{"results_save_text_500k_rows", "Button4", "results.txt"}}) {
        const std::string path = folder + "/" + save.file;
        answer = QString::fromStdString(path);
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(save.button));
        const double seconds = BestOfThree(*button);
        if (!last_message.startsWith(QStringLiteral("File save : "))) {
            std::fprintf(stderr, "%s failed: %s\n", save.name, qPrintable(last_message));
            return 1;
        }
        std::printf("%s %.3f s (target < 1; %ju bytes)\n", save.name, seconds,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
