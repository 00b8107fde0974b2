// Reading the text box's text back as UTF-8, as "List!" does after an edit: a 20 MB text of
// ordinary lines (the real text given as the first argument, else an English-like one), the same
// with LF line ends, 20 MB on one line, and 20 MB of one word a line.
//
// Usage: quorvane-bench-memo-read [benchmark flags] [REAL_TEXT_20MB]
#include <benchmark/benchmark.h>

#include <malloc.h>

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

void BM_memo_read(benchmark::State& state, const std::string& text) {
    MemoEdit memo;
    memo.setPlainText(QString::fromStdString(text));
    std::string read;
    for (auto _ : state) {
        read = memo::ExactUtf8(memo.DocumentForCommands());
        benchmark::DoNotOptimize(read.data());
    }
    if (read != text)
        state.SkipWithError("the text read back differs from the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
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
    benchmark::RegisterBenchmark("BM_memo_read_20mb", BM_memo_read, text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_memo_read_20mb_lf", BM_memo_read, lf_text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_memo_read_20mb_one_line", BM_memo_read, line)
        ->Unit(benchmark::kMillisecond);
    // One word a line, set with the box's setPlainText (target >= 500 MB/s).
    benchmark::RegisterBenchmark("BM_memo_read_20mb_word_lines", BM_memo_read, word_lines)
        ->Unit(benchmark::kMillisecond);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
