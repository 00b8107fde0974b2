// quorvane-cli: lists the words of text files with their frequencies and ranks.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/version.h"
#include "core/count/list_run.h"
#include "core/io/file_io.h"
#include "core/io/seek_list_file.h"
#include "core/io/text_loading.h"
#include "core/table/collation.h"
#include "core/table/grid_export.h"
#include "core/table/ranking.h"
#include "core/text/word_scanner.h"

namespace quorvane::cli {

namespace {

constexpr const char* kStandardInput = "-";
// Texts from this size on show progress on a terminal.
constexpr std::size_t kProgressThreshold = 8u << 20;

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
    app.set_version_flag("--version", std::string(kProgramTitle));
    app.footer(
        "Output: the header line Word, Frequency, Rank, then one line per word, most frequent\n"
        "first; words of equal frequency in reverse alphabetical order; CR LF after every line.\n"
        "Exit status: 0 on success, 1 when an input or the output cannot be used, 2 for bad "
        "usage.\n"
        "Example: quorvane-cli --ignore-numbers --min-length 3 --format text book.txt");
}

std::string ReadStandardInput() {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure{kInputProblem, "Unable to read standard input"};
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string LoadInput(const std::string& file) {
    std::optional<std::string> text;
    try {
        text = file == kStandardInput ? TextFromFileBytes(ReadStandardInput()) : LoadTextFile(file);
    } catch (const Error& error) {
        throw Failure{kInputProblem, error.what()};
    }
    if (!text)
        throw Failure{kInputProblem, file + ": invalid characters in text"};
    return std::move(*text);
}

// The inputs as one text, a line break between two files.
std::string LoadText(std::vector<std::string> files) {
    if (files.empty())
        files.push_back(kStandardInput);
    std::string text = LoadInput(files.front());
    for (std::size_t i = 1; i < files.size(); ++i) {
        text += '\n';
        text += LoadInput(files[i]);
    }
    return text;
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

WordFilters FiltersOf(const Options& options) {
    WordFilters filters;
    filters.require_vowel = options.require_vowel;
    auto min = options.exact_length ? options.exact_length : options.min_length;
    auto max = options.exact_length ? options.exact_length : options.max_length;
    filters.length_on = min || max;
    filters.min_text = std::to_string(min.value_or(INT64_MIN));
    filters.max_text = std::to_string(max.value_or(INT64_MAX));
    return filters;
}

// Shows "Counting words: NN%" on standard error while the run goes on.
void RunShowingProgress(ListRun& run, std::uint64_t expected_words) {
    using Clock = std::chrono::steady_clock;
    while (!run.AdvanceUntil(Clock::now() + std::chrono::milliseconds(100))) {
        std::uint64_t percent = std::min<std::uint64_t>(
            99, run.WordsExamined() * 100 / std::max<std::uint64_t>(1, expected_words));
        std::fprintf(stderr, "\rCounting words: %2u%%", static_cast<unsigned>(percent));
    }
    std::fprintf(stderr, "\r                     \r");
}

Grid ListWords(const Options& options, const std::string& text,
               const std::vector<std::string>& seek_list, const Collation& collation) {
    ListRun run(options.seek_list ? ListMode::kOnlySeekList : ListMode::kAllWords, text,
                options.ignore_numbers);
    run.SetFilters(FiltersOf(options));
    if (text.size() >= kProgressThreshold && ::isatty(STDERR_FILENO)) {
        RunShowingProgress(run, CountWords(text));
    } else {
        run.Advance(UINT64_MAX);
    }
    Grid grid(1);
    WriteRunToGrid(grid, run, seek_list, collation);
    return grid;
}

std::string Format(const Grid& grid, OutputFormat format) {
    switch (format) {
        case OutputFormat::kText:
            return FormatGridAsText(grid);
        case OutputFormat::kTsv:
            return FormatGridForClipboard(grid);
        case OutputFormat::kCsv:
            break;
    }
    return FormatGridAsCsv(grid);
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

void WriteOutput(const Options& options, const std::string& bytes) {
    if (!options.output)
        return WriteStandardOutput(bytes);
    try {
        WriteFileAtomically(*options.output, bytes);
    } catch (const Error& error) {
        throw Failure{kInputProblem, error.what()};
    }
}

void ListFiles(const Options& options, const Collation& collation) {
    std::vector<std::string> seek_list;
    if (options.seek_list)
        seek_list = LoadSeekList(*options.seek_list);
    const std::string text = LoadText(options.files);
    WriteOutput(options, Format(ListWords(options, text, seek_list, collation), options.format));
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
        // The user's locale is read here, once: it orders the words of equal frequency.
        const Collation collation(Collation::EnvironmentLocaleName());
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
