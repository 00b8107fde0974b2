// quorvane-cli: lists the words of text files with their frequencies and ranks.
#include "cli/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "core/base/error.h"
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

// Texts from this size on show progress on a terminal.
constexpr std::size_t kProgressThreshold = 8u << 20;

constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

// A failure that ends the run with a status and `message` on standard error, "" for none.
struct Failure {
    int status;
    std::string message;
};

// The failure for a file error: its line, or none when the reader of standard output went away.
Failure FailureOf(const FileError& error) {
    if (error.system_error() == EPIPE)
        return {kClosedPipe, ""};
    return {kInputProblem, FileProblemLine(error.path(), error.reason())};
}

std::string ReadStandardInput() {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure{kInputProblem, FileProblemLine(kStandardInputName, SystemReason(errno))};
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string LoadInput(const std::string& file) {
    std::optional<std::string> text;
    try {
        text =
            file == kStandardStream ? TextFromFileBytes(ReadStandardInput()) : LoadTextFile(file);
    } catch (const FileError& error) {
        throw FailureOf(error);
    }
    if (!text)
        throw Failure{kInputProblem, FileProblemLine(file, "invalid characters in text")};
    return std::move(*text);
}

// The inputs as one text, a line break between two files.
std::string LoadText(std::vector<std::string> files) {
    if (files.empty())
        files.push_back(kStandardStream);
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
    } catch (const FileError& error) {
        throw FailureOf(error);
    }
    if (items.empty())
        throw Failure{kInputProblem, FileProblemLine(path, "\"Seek List\" is empty")};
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
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            throw FailureOf(
                FileError("Unable to write file", kStandardOutputName, SystemReason(error), error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void WriteOutput(const Options& options, const std::string& bytes) {
    if (!options.output || *options.output == kStandardStream)
        return WriteStandardOutput(bytes);
    try {
        SaveFile(*options.output, bytes);
    } catch (const FileError& error) {
        throw FailureOf(error);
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
    const ParsedArguments parsed =
        ParseArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        return parsed.status;
    }
    try {
        // The user's locale is read here, once: it orders the words of equal frequency.
        const Collation collation(Collation::EnvironmentLocaleName());
        ListFiles(*parsed.options, collation);
    } catch (const Failure& failure) {
        std::fputs(failure.message.c_str(), stderr);
        return failure.status;
    } catch (const std::exception& error) {
        std::fputs(ProblemLine(error.what()).c_str(), stderr);
        return kInputProblem;
    }
    return kSuccess;
}

}  // namespace quorvane::cli
