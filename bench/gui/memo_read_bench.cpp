// Reading the text box's text back as UTF-8, as "List!" does after an edit: a 20 MB text of
// ordinary lines (the real text given as the first argument, else an English-like one), the same
// with LF line ends, 20 MB on one line, and 20 MB of one word a line; the last and the first also
// set by QPlainTextEdit's own setter, and the wait that setter brings.
//
// Usage: quorvane-bench-memo-read [benchmark flags] [REAL_TEXT_20MB]
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>

#include "gui/text_box/memo_document.h"
#include "gui/text_box/memo_edit.h"
#include "support/reporter.h"
#include "support/text_generator.h"

namespace {

using namespace quorvane;

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithLfLineEnds(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string OneLine() {
    std::string line;
    line.reserve(20'000'000);
    for (std::size_t i = 0; line.size() < 20'000'000; ++i)
        line += "word" + std::to_string(i % 977) + (i % 5 == 4 ? ", " : " ");
    return line;
}

// How the text gets into the box: the box's own setter, or QPlainTextEdit's called as the base
// class (as an assistive tool sets the box's value), one block a line until the box has written
// the lines again in its own form.
enum class SetBy { kBox, kQt };

void SetText(MemoEdit& memo, const std::string& text, SetBy by) {
    if (by == SetBy::kBox) {
        memo.setPlainText(QString::fromStdString(text));
        return;
    }
    static_cast<QPlainTextEdit&>(memo).setPlainText(QString::fromStdString(text));
    QCoreApplication::processEvents();
}

void BM_memo_read(benchmark::State& state, const std::string& text, SetBy by) {
    MemoEdit memo;
    SetText(memo, text, by);
    std::string read;
    for (auto _ : state) {
        read = memo::ExactUtf8(memo.DocumentForCommands());
        benchmark::DoNotOptimize(read.data());
    }
    if (read != text)
        state.SkipWithError("the text read back differs from the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The one wait after Qt's own setter: Qt's setting of the text, then the box writing it again.
void PrintSetByQt(const std::string& text) {
    MemoEdit memo;
    const QString qtext = QString::fromStdString(text);
    const Clock::time_point start = Clock::now();
    static_cast<QPlainTextEdit&>(memo).setPlainText(qtext);
    const double set = MillisecondsSince(start);
    const Clock::time_point rewrite = Clock::now();
    QCoreApplication::processEvents();
    std::printf(
        "memo_set_by_qt_20mb_word_lines %.1f ms (Qt's setPlainText) + %.1f ms (written "
        "again in the box's form)\n",
        set, MillisecondsSince(rewrite));
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's own main does.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::string text =
        argc > 1 ? ReadFile(argv[1]) : bench::MakeEnglishLikeText(20'000'000, 1);
    const std::string lf_text = WithLfLineEnds(text);
    const std::string line = OneLine();
    std::string word_lines;
    for (std::size_t i = 0; word_lines.size() < 20'000'000; ++i)
        word_lines += "word" + std::to_string(i % 977) + "\n";
    benchmark::RegisterBenchmark("BM_memo_read_20mb", BM_memo_read, text, SetBy::kBox)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_memo_read_20mb_lf", BM_memo_read, lf_text, SetBy::kBox)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_memo_read_20mb_one_line", BM_memo_read, line, SetBy::kBox)
        ->Unit(benchmark::kMillisecond);
    // One word a line, set with the box's setPlainText (target >= 500 MB/s).
    benchmark::RegisterBenchmark("BM_memo_read_20mb_word_lines", BM_memo_read, word_lines,
                                 SetBy::kBox)
        ->Unit(benchmark::kMillisecond);
    // The same set with QPlainTextEdit's own setter (target >= 500 MB/s).
    benchmark::RegisterBenchmark("BM_memo_read_20mb_word_lines_set_by_qt", BM_memo_read, word_lines,
                                 SetBy::kQt)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_memo_read_20mb_set_by_qt", BM_memo_read, text, SetBy::kQt)
        ->Unit(benchmark::kMillisecond);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSetByQt(word_lines);
    benchmark::Shutdown();
    return 0;
}
