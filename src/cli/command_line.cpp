// quorvane-cli: lists the words of text files with their frequencies and ranks.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/version.h"
#include "core/count/list_run.h"
#include "core/io/file_io.h"
#include "core/io/input_count.h"
#include "core/io/seek_list_file.h"
#include "core/table/collation.h"
#include "core/table/ranking.h"

namespace quorvane::cli {

namespace {

// Inputs from this size on show progress on a terminal.
constexpr std::uint64_t kProgressThreshold = 8u << 20;

enum class OutputFormat { kCsv, kText, kTsv };

struct Options {
    std::vector<std::string> files;
    bool ignore_numbers = false;
    bool require_vowel = false;
    std::optional<std::int64_t> min_length;
    std::optional<std::int64_t> max_length;
    std::optional<std::int64_t> exact_length;
    std::optional<std::string> seek_list;
    OutputFormat format = OutputFormat::kCsv;
    std::optional<std::string> output;
    unsigned threads = 0;  // 0: one per processor
    std::size_t chunk_bytes = InputCountOptions{}.chunk_bytes;
};

// A failure that ends the run with a status and one line on standard error.
struct Failure {
    int status;
    std::string message;
};

// Turns a format's name into the enum's value, which CLI11 then reads into the option. Only the
// names are accepted: CLI11's CheckedTransformer would also take the enum's numbers.
CLI::Validator FormatName() {
    static const std::map<std::string, OutputFormat> formats = {
        {"csv", OutputFormat::kCsv}, {"text", OutputFormat::kText}, {"tsv", OutputFormat::kTsv}};
    return CLI::Validator(
        [](std::string& name) -> std::string {
            const auto found = formats.find(name);
            if (found == formats.end())
                return name + " not in {csv,text,tsv}";
            name = std::to_string(static_cast<int>(found->second));
            return {};
        },
        "{csv,text,tsv}");
}

void AddOptions(CLI::App& app, Options& options) {
    app.add_option("FILE", options.files,
                   "Text files to count together (standard input when none, or for -)");
    app.add_flag("--ignore-numbers", options.ignore_numbers,
                 "Digits separate words; runs of digits are not listed");
    app.add_flag("--require-vowel", options.require_vowel,
                 "Drop words without any of a, e, i, o, u, y");
    auto* min =
        app.add_option("--min-length", options.min_length, "Drop words shorter than N bytes");
    auto* max =
        app.add_option("--max-length", options.max_length, "Drop words longer than N bytes");
    auto* exact = app.add_option("--exact-length", options.exact_length,
                                 "List only words of exactly N bytes");
    exact->excludes(min)->excludes(max);
    auto* seek = app.add_option("--seek-list", options.seek_list,
                                "List only the words of this .seek file; no filter applies");
    for (CLI::Option* filter : {min, max, exact})
        seek->excludes(filter);
    seek->excludes(app.get_option("--ignore-numbers"))->excludes(app.get_option("--require-vowel"));
    app.add_option("--format", options.format, "Output format: csv (;), text (two TABs), tsv (TAB)")
        ->transform(FormatName())
        ->type_name("TEXT");
    app.add_option("--output", options.output, "Write to FILE instead of standard output");
    app.add_option("--threads", options.threads,
                   "Count on N threads (default: one per processor this program may use)")
        ->check(CLI::Range(1u, 1024u));
    // For tests of the reading: chunks end at every possible place with small sizes. Hidden.
    app.add_option("--chunk-size", options.chunk_bytes, "Bytes read at a time")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30))
        ->group("");
    app.set_version_flag("--version", std::string(kProgramTitle));
    app.footer(
        "Output: the header line Word, Frequency, Rank, then one line per word, most frequent\n"
        "first; words of equal frequency in reverse alphabetical order; CR LF after every line.\n"
        "Inputs are read as they are counted; each ends at its first NUL byte. The words are\n"
        "counted on one thread per processor unless --threads says otherwise.\n"
        "Exit status: 0 on success, 1 when an input or the output cannot be used, 2 for bad "
        "usage.\n"
        "Example: quorvane-cli --ignore-numbers --min-length 3 --format text book.txt");
}

// One line of standard error about a file: "quorvane-cli: PATH: REASON".
std::string FileErrorLine(std::string_view path, std::string_view reason) {
    std::string line = "quorvane-cli: ";
    line += path;
    line += ": ";
    line += reason;
    return line;
}

std::vector<std::string> LoadSeekList(const std::string& path) {
    std::vector<std::string> items;
    try {
        items = ReadSeekListFile(path);
    } catch (const Error& error) {
        throw Failure{kInputProblem, error.what()};
    }
    if (items.empty())
        throw Failure{kInputProblem, path + ": \"Seek List\" is empty"};
    return items;
}

WordFilter FilterOf(const Options& options) {
    WordFilter filter;
    filter.require_vowel = options.require_vowel;
    if (auto min = options.exact_length ? options.exact_length : options.min_length)
        filter.min_length = *min;
    if (auto max = options.exact_length ? options.exact_length : options.max_length)
        filter.max_length = *max;
    return filter;
}

std::string_view SeparatorOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kText:
            return "\t\t";
        case OutputFormat::kTsv:
            return "\t";
        case OutputFormat::kCsv:
            break;
    }
    return ";";
}

// Shows "Counting words: NN%" on standard error as the inputs are read: at once, then every
// 100 ms; and blanks the line out at the end, for the shell's prompt.
class ProgressLine {
  public:
    explicit ProgressLine(std::uint64_t total) : total_(std::max<std::uint64_t>(1, total)) {
        Show(0);
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { std::fprintf(stderr, "\r                     \r"); }

    // Called as bytes are read, from any counting thread, one call at a time.
    void BytesRead(std::uint64_t bytes) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown_ < std::chrono::milliseconds(100))
            return;
        Show(bytes);
    }

  private:
    void Show(std::uint64_t bytes) {
        shown_ = std::chrono::steady_clock::now();
        const std::uint64_t percent = std::min<std::uint64_t>(99, bytes * 100 / total_);
        std::fprintf(stderr, "\rCounting words: %2u%%", static_cast<unsigned>(percent));
    }

    std::uint64_t total_;
    std::chrono::steady_clock::time_point shown_;
};

// Counts the inputs, showing progress on a terminal for large ones (when their size is known).
WordTable CountFiles(const Options& options) {
    InputCountOptions counting;
    counting.separators = options.ignore_numbers && !options.seek_list ? Separators::kWithDigits
                                                                       : Separators::kStandard;
    counting.threads = options.threads;
    counting.chunk_bytes = options.chunk_bytes;
    std::unique_ptr<ProgressLine> progress;
    const std::optional<std::uint64_t> size = SizeOfInputs(options.files);
    if (size && *size >= kProgressThreshold && ::isatty(STDERR_FILENO)) {
        progress = std::make_unique<ProgressLine>(*size);
        counting.progress = [&progress](std::uint64_t bytes) { progress->BytesRead(bytes); };
    }
    InputCount counted = CountInputs(options.files, counting);
    progress.reset();
    if (counted.failure) {
        const std::string name = options.files.empty() ? std::string(kStandardInputName)
                                                       : options.files[counted.failure->input];
        throw Failure{kInputProblem, FileErrorLine(name, counted.failure->reason)};
    }
    return std::move(counted.table);
}

FormattedRanking ListWords(const Options& options, const WordTable& table,
                           const std::vector<std::string>& seek_list, const Collation& collation) {
    const std::string_view separator = SeparatorOf(options.format);
    if (!options.seek_list)
        return Ranking(table, FilterOf(options), collation, options.threads)
            .Format(separator, options.threads);
    const std::vector<std::uint32_t> entries = SeekListEntries(table, seek_list);
    return Ranking(table, entries, collation, options.threads).Format(separator, options.threads);
}

void WriteStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Failure{kInputProblem, "Unable to write standard output"};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void WriteOutput(const Options& options, std::string_view bytes) {
    if (!options.output)
        return WriteStandardOutput(bytes);
    try {
        WriteFileAtomically(*options.output, bytes);
    } catch (const Error& error) {
        throw Failure{kInputProblem, error.what()};
    }
}

void ListFiles(const Options& options, std::future<std::unique_ptr<Collation>>& collation) {
    std::vector<std::string> seek_list;
    if (options.seek_list)
        seek_list = LoadSeekList(*options.seek_list);
    const WordTable table = CountFiles(options);
    WriteOutput(options, ListWords(options, table, seek_list, *collation.get()).View());
}

}  // namespace

int Run(int argc, char** argv) {
    CLI::App app("Lists the words of a text with their frequencies and ranks.", "quorvane-cli");
    Options options;
    AddOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::cerr << "quorvane-cli: " << error.what()
                  << "\nRun with --help for more information.\n";
        return kBadUsage;
    }
    try {
        // The user's locale is read here, once: it orders the words of equal frequency. ICU
        // loads its collation while the words are counted.
        std::future<std::unique_ptr<Collation>> collation =
            std::async(std::launch::async, [locale = Collation::EnvironmentLocaleName()] {
                return std::make_unique<Collation>(locale);
            });
        ListFiles(options, collation);
    } catch (const Failure& failure) {
        std::cerr << failure.message << '\n';
        return failure.status;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kInputProblem;
    }
    return kSuccess;
}

}  // namespace quorvane::cli
