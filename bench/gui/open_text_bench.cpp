// quorvane-bench-open-text: "Open text" clicked in the real main window (offscreen) on English-like
// text files of 20 MB and 100 MB. Prints one figure a line as NAME VALUE UNIT: the time from the
// dialog's answer until the box holds the text (the load in the background finished) and the
// program's peak memory after the large file.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/table/collation.h"
#include "gui/forms.h"
#include "opening_dialogs.h"
#include "support/text_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes about `megabytes` MB of text in 20 MB pieces, so that the benchmark itself never holds
// more than one piece.
bool WriteText(const QString& path, int megabytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    for (int piece = 0; piece * 20 < megabytes; ++piece) {
        const std::string text = quorvane::bench::MakeEnglishLikeText(
            20 * 1000 * 1000, static_cast<std::uint32_t>(piece + 1));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return static_cast<bool>(out.flush());
}

double CpuSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct OpenTimes {
    double wall = 0;  // from the dialog's answer until the box holds the text
    double cpu = 0;   // the processor time of the whole command, which other programs do not swell
};

OpenTimes OpenText(quorvane::TForm1& form, const QString& path) {
    auto dialogs =
        std::make_unique<quorvane::bench::OpeningDialogs>("quorvane-bench-open-text", path);
    quorvane::bench::OpeningDialogs& answering = *dialogs;
    form.SetUserDialogs(std::move(dialogs));
    const double cpu_start = CpuSeconds();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button13")), Qt::LeftButton);
    while (form.TextLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    const Clock::time_point usable = Clock::now();
    if (form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text() != path) {
        std::fprintf(stderr, "quorvane-bench-open-text: %s was not opened\n", qPrintable(path));
        std::exit(1);
    }
    return {std::chrono::duration<double>(usable - answering.Answered()).count(),
            CpuSeconds() - cpu_start};
}

double PeakMegabytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's own main does: large texts in the box grow without being copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString small = QDir(folder.path()).filePath(QStringLiteral("text-20mb.txt"));
    const QString large = QDir(folder.path()).filePath(QStringLiteral("text-100mb.txt"));
    if (!folder.isValid() || !WriteText(small, 20) || !WriteText(large, 100)) {
        std::fprintf(stderr, "quorvane-bench-open-text: cannot write the sample texts\n");
        return 1;
    }

    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    quorvane::TForm1& form = forms.form1;
    form.show();
    QApplication::processEvents();

    const OpenTimes small_times = OpenText(form, small);
    std::printf("open_text_20mb_time %.2f s (target <= 2)\n", small_times.wall);
    std::printf("open_text_20mb_cpu_time %.2f s\n", small_times.cpu);
    // Opened over the 20 MB text, as a user would: the figure includes letting the old one go.
    const OpenTimes large_times = OpenText(form, large);
    std::printf("open_text_100mb_time %.2f s\n", large_times.wall);
    std::printf("open_text_100mb_cpu_time %.2f s\n", large_times.cpu);
    std::printf("open_text_100mb_peak_memory %.0f MB\n", PeakMegabytes());
    return 0;
}
