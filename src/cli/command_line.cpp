// quorvane-cli: lists the words of text files with their frequencies, or a word in context.
#include "cli/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "core/base/error.h"
#include "core/count/list_run.h"
#include "core/io/file_io.h"
#include "core/io/input_concordance.h"
#include "core/io/input_count.h"
#include "core/io/partial_table.h"
#include "core/io/seek_list_file.h"
#include "core/io/stop_list_file.h"
#include "core/io/xlsx_file.h"
#include "core/table/collation.h"
#include "core/table/keyword_table.h"
#include "core/table/ranking.h"

namespace quorvane::cli {

namespace {

// Inputs from this size on show progress on a terminal.
constexpr std::uint64_t kProgressThreshold = 8u << 20;

// The concordance goes to standard output in blocks of about this size.
constexpr std::size_t kConcordanceBlock = 64u << 10;

// How the messages name the standard streams.
constexpr std::string_view kStandardInputTitle = "standard input";
constexpr std::string_view kStandardOutputTitle = "standard output";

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

// The stop lists the options name, added up; null for none.
std::shared_ptr<const StopList> LoadStopListsOf(const Options& options) {
    if (options.stop_lists.empty())
        return nullptr;
    try {
        return std::make_shared<const StopList>(LoadStopLists(options.stop_lists));
    } catch (const FileError& error) {
        throw FailureOf(error);
    }
}

WordFilter FilterOf(const Options& options, std::shared_ptr<const StopList> stop_list) {
    WordFilter filter;
    filter.stop_list = std::move(stop_list);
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
        case OutputFormat::kXlsx:  // the lines of the workbook's rows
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

// How the items of a text are counted: digits as separators or not, and words or phrases.
struct ItemRule {
    bool ignore_numbers = false;
    unsigned phrase_words = 1;
};

ItemRule ItemRuleOf(const Options& options) {
    return ItemRule{options.ignore_numbers && !options.seek_list, options.phrases};
}

// Counts `files` (standard input when none) as one text from `first_position`, showing progress
// on a terminal for large ones (when their size is known).
WordTable CountTexts(const Options& options, const std::vector<std::string>& files,
                     const ItemRule& rule, TextPosition first_position = 0) {
    InputCountOptions counting;
    counting.separators = rule.ignore_numbers ? Separators::kWithDigits : Separators::kStandard;
    counting.threads = options.threads;
    counting.chunk_bytes = options.chunk_bytes;
    counting.phrase_words = rule.phrase_words;
    counting.first_position = first_position;
    std::unique_ptr<ProgressLine> progress;
    const std::optional<std::uint64_t> size = SizeOfInputs(files);
    if (size && *size >= kProgressThreshold && ::isatty(STDERR_FILENO)) {
        progress = std::make_unique<ProgressLine>(*size);
        counting.progress = [&progress](std::uint64_t bytes) { progress->BytesRead(bytes); };
    }
    InputCount counted = CountInputs(files, counting);
    progress.reset();
    if (counted.failure) {
        const std::string& name =
            files.empty() ? std::string(kStandardStream) : files[counted.failure->input];
        throw Failure{kInputProblem,
                      FileProblemLine(name == kStandardStream ? kStandardInputTitle : name,
                                      counted.failure->reason)};
    }
    return std::move(counted.table);
}

// Counts the FILEs of the options.
WordTable CountFiles(const Options& options) {
    return CountTexts(options, options.files, ItemRuleOf(options),
                      options.partial ? PartPosition(options.part, 0) : 0);
}

// The name of an input in the messages.
std::string_view InputTitle(std::string_view name) {
    return name == kStandardStream ? kStandardInputTitle : name;
}

// The settings a table counted with these options records.
PartialSettings SettingsOf(const Options& options, const WordFilter& filter) {
    return PartialSettings{options.ignore_numbers, filter, options.phrases};
}

// A merge of tables, and the settings of the merged table: those the tables were counted with,
// narrowed by the filters given to the merge.
struct MergedTables {
    WordTable table;
    PartialSettings settings;
};

// Checks that what the options ask of the merge can be done with tables counted this way.
void CheckMergeOptions(const Options& options, const std::string& name,
                       const PartialSettings& counted) {
    if (options.ignore_numbers && !counted.ignore_numbers) {
        throw Failure{kInputProblem,
                      FileProblemLine(InputTitle(name),
                                      "counted without --ignore-numbers: count the parts with it")};
    }
    if (options.phrases != 1 && options.phrases != counted.phrase_words) {
        const std::string items =
            counted.phrase_words == 1
                ? std::string("words")
                : "phrases of " + std::to_string(counted.phrase_words) + " words";
        throw Failure{
            kInputProblem,
            FileProblemLine(InputTitle(name), "a table of " + items + ", not of phrases of " +
                                                  std::to_string(options.phrases) + " words")};
    }
    if (options.seek_list && !counted.Unfiltered()) {
        throw Failure{kInputProblem,
                      FileProblemLine(InputTitle(name), "counted with " + SettingsText(counted) +
                                                            ": the Seek List needs tables "
                                                            "counted without filters")};
    }
}

MergedTables MergeTables(const Options& options, const WordFilter& filter) {
    std::vector<std::string> names = options.files;
    if (names.empty())
        names.emplace_back(kStandardStream);
    PartialTableReader reader;
    for (const std::string& name : names) {
        try {
            ReadPartialTableFile(name, reader);
        } catch (const FileError& error) {
            throw FailureOf(FileError("", InputTitle(name), error.reason(), error.system_error()));
        }
        if (reader.Settings())
            CheckMergeOptions(options, name, *reader.Settings());
    }
    const PartialSettings counted = reader.Settings().value_or(
        PartialSettings{options.ignore_numbers, WordFilter{}, options.phrases});
    return MergedTables{std::move(reader.Table()), Narrowed(counted, filter)};
}

// The occurrences of every item of `table`.
std::uint64_t AllItems(const WordTable& table) {
    std::uint64_t items = 0;
    for (std::size_t i = 0; i < table.End(); ++i) {
        if (table.IsEntry(i))
            items += table.Count(i);
    }
    return items;
}

// The occurrences of the items of `table` that pass `filter`.
std::uint64_t FilteredItems(const WordTable& table, const WordFilter& filter) {
    std::uint64_t items = 0;
    for (std::size_t i = 0; i < table.End(); ++i) {
        if (table.IsEntry(i) && filter.Passes(table.FoldedKey(i)))
            items += table.Count(i);
    }
    return items;
}

// The ranked list; `parts` gives the dispersion columns.
FormattedRanking ListWords(const Options& options, const WordTable& table, const WordFilter& filter,
                           const std::vector<std::string>& seek_list, const Collation& collation,
                           const CorpusParts* parts = nullptr) {
    const std::string_view separator = SeparatorOf(options.format);
    if (!options.seek_list) {
        const Ranking ranking(table, filter, collation, options.threads);
        return ranking.Format(separator, options.columns, ranking.TotalCount(), options.threads,
                              parts);
    }
    const std::vector<std::uint32_t> entries = SeekListEntries(table, seek_list);
    return Ranking(table, entries, collation, options.threads)
        .Format(separator, options.columns, AllItems(table), options.threads, parts);
}

// The ranked list of a table counted for it alone: the table is freed once its rows are made,
// and its memory then holds the sorting and the text of the list.
FormattedRanking ListCountedWords(const Options& options, WordTable table, const WordFilter& filter,
                                  const std::vector<std::string>& seek_list,
                                  const Collation& collation) {
    if (options.seek_list)
        return ListWords(options, table, filter, seek_list, collation);
    const Ranking ranking(std::move(table), filter, collation, options.threads);
    return ranking.Format(SeparatorOf(options.format), options.columns, ranking.TotalCount(),
                          options.threads);
}

void WriteStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            throw FailureOf(FileError("Unable to write file", kStandardOutputTitle,
                                      SystemReason(error), error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void WriteOutput(const Options& options, std::string_view bytes) {
    if (!options.output || *options.output == kStandardStream)
        return WriteStandardOutput(bytes);
    try {
        SaveFile(*options.output, bytes);
    } catch (const FileError& error) {
        throw FailureOf(error);
    }
}

// How a workbook shows columns of `columns`: words as text in a wide column, the rest as numbers.
std::vector<XlsxColumn> WorkbookColumns(std::span<const Column> columns) {
    std::vector<XlsxColumn> kinds(columns.size());
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if (columns[c] == Column::kWord)
            kinds[c] = XlsxColumn{.numbers = false, .width = 24};
    }
    return kinds;
}

// Writes a table given as lines in the options' format: as they are, or, with --format xlsx (the
// lines TAB-separated), as the rows of a workbook of one sheet named `sheet`.
void WriteTable(const Options& options, std::string_view lines, const std::string& sheet,
                const std::vector<XlsxColumn>& columns) {
    if (options.format != OutputFormat::kXlsx)
        return WriteOutput(options, lines);
    std::string workbook;
    try {
        workbook = XlsxWorkbookOfLines(lines, sheet, columns);
    } catch (const Error& error) {
        throw Failure{kInputProblem, FileProblemLine(*options.output, error.what())};
    }
    WriteOutput(options, workbook);
}

// The occurrences of --concordance, one line each, written a block at a time to standard output
// or all at once to --output.
void PrintConcordance(const Options& options) {
    const ConcordanceQuery query(*options.concordance, options.ignore_numbers
                                                           ? Separators::kWithDigits
                                                           : Separators::kStandard);
    const bool to_file = options.output && *options.output != kStandardStream;
    std::vector<std::string> names = options.files;
    if (names.empty())
        names.emplace_back(kStandardStream);
    std::string lines;
    const std::optional<InputFailure> failure =
        FindInInputs(names, query, InputConcordanceOptions{options.context, options.chunk_bytes},
                     [&](const InputHit& hit) {
                         lines += names[hit.input];
                         lines += '\t';
                         lines += std::to_string(hit.line);
                         lines += '\t';
                         lines += std::to_string(hit.offset);
                         for (std::string_view part : {hit.left, hit.hit, hit.right}) {
                             lines += '\t';
                             AppendOnOneLine(part, lines);
                         }
                         lines += '\n';
                         if (!to_file && lines.size() >= kConcordanceBlock) {
                             WriteStandardOutput(lines);
                             lines.clear();
                         }
                     });
    if (!failure)
        return WriteOutput(options, lines);
    // Standard output gets the lines found before the problem, as they came; a file nothing.
    if (!to_file)
        WriteStandardOutput(lines);
    throw Failure{kInputProblem,
                  FileProblemLine(InputTitle(names[failure->input]), failure->reason)};
}

// Settings as the messages name them.
std::string Described(const PartialSettings& settings) {
    const std::string text = SettingsText(settings);
    return text.empty() ? "no filter" : text;
}

// The corpus of the dispersion columns: each FILE counted as one part, or with --merge each table
// read as one part, and the whole (the parts merged, as one run over them would count it).
struct CountedParts {
    std::vector<WordTable> parts;
    WordTable whole;
    PartialSettings settings;  // the settings of the whole's items
};

// Reads the table of the file `name` as one part; checks it as --merge checks its tables.
WordTable ReadPart(const Options& options, const std::string& name,
                   std::optional<PartialSettings>& first) {
    PartialTableReader reader;
    try {
        ReadPartialTableFile(name, reader);
    } catch (const FileError& error) {
        throw FailureOf(FileError("", InputTitle(name), error.reason(), error.system_error()));
    }
    if (reader.Settings()) {
        if (first && !(*reader.Settings() == *first)) {
            throw Failure{
                kInputProblem,
                FileProblemLine(InputTitle(name), "made with " + Described(*reader.Settings()) +
                                                      ", unlike the tables before it (" +
                                                      Described(*first) + ")")};
        }
        CheckMergeOptions(options, name, *reader.Settings());
        first = reader.Settings();
    }
    return std::move(reader.Table());
}

CountedParts CountParts(const Options& options, const WordFilter& filter) {
    CountedParts counted;
    std::optional<PartialSettings> first;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        const std::string& name = options.files[i];
        counted.parts.push_back(
            options.merge ? ReadPart(options, name, first)
                          : CountTexts(options, {name}, ItemRuleOf(options), PartPosition(i, 0)));
        counted.whole.MergeFrom(counted.parts.back());
    }
    counted.settings = SettingsOf(options, filter);
    if (options.merge) {
        counted.settings = Narrowed(
            first.value_or(PartialSettings{options.ignore_numbers, WordFilter{}, options.phrases}),
            filter);
    }
    return counted;
}

// Lists the FILEs' items with dispersion columns over the FILEs (with --merge, the tables).
void ListDispersion(const Options& options, const WordFilter& filter,
                    const std::vector<std::string>& seek_list,
                    std::future<std::unique_ptr<Collation>>& collation) {
    const CountedParts counted = CountParts(options, filter);
    CorpusParts parts;
    for (const WordTable& part : counted.parts) {
        parts.tables.push_back(&part);
        // With the Seek List, the parts' sizes are all their words, as its percents are.
        parts.sizes.push_back(options.seek_list ? AllItems(part)
                                                : FilteredItems(part, counted.settings.filter));
    }
    if (std::count_if(parts.sizes.begin(), parts.sizes.end(), [](auto s) { return s > 0; }) < 2) {
        throw Failure{kInputProblem,
                      ProblemLine("dispersion needs at least two parts that hold items: the "
                                  "others hold none after the filters")};
    }
    WriteTable(options,
               ListWords(options, counted.whole, counted.settings.filter, seek_list,
                         *collation.get(), &parts)
                   .View(),
               "Results", WorkbookColumns(options.columns));
}

void ListFiles(const Options& options, std::future<std::unique_ptr<Collation>>& collation) {
    std::vector<std::string> seek_list;
    if (options.seek_list)
        seek_list = LoadSeekList(*options.seek_list);
    const WordFilter filter = FilterOf(options, LoadStopListsOf(options));
    if (std::any_of(options.columns.begin(), options.columns.end(), IsDispersionColumn))
        return ListDispersion(options, filter, seek_list, collation);
    if (options.merge) {
        const MergedTables merged = MergeTables(options, filter);
        if (options.partial)
            return WriteOutput(options, FormatPartialTable(merged.table, merged.settings));
        return WriteTable(
            options,
            ListWords(options, merged.table, merged.settings.filter, seek_list, *collation.get())
                .View(),
            "Results", WorkbookColumns(options.columns));
    }
    WordTable table = CountFiles(options);
    if (options.partial) {
        return WriteOutput(options,
                           FormatPartialTable(table, SettingsOf(options, filter), options.part));
    }
    WriteTable(
        options,
        ListCountedWords(options, std::move(table), filter, seek_list, *collation.get()).View(),
        "Results", WorkbookColumns(options.columns));
}

// True when the file at `path` begins as a partial table does (its header line); false when it
// cannot be read, for the count to report why.
bool IsPartialTableFile(const std::string& path) {
    if (path == kStandardStream)
        return false;
    const std::string_view header = "#quorvane-partial-table\t";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string start(header.size(), '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const ssize_t n = ::read(fd, start.data() + got, start.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == start.size() && start == header;
}

// The reference of --keywords: its texts counted as one text under `rule`, and its tables merged,
// each table checked to hold the items `settings` counts (no filter of its own that the target
// does not have).
WordTable CountReference(const Options& options, const PartialSettings& settings) {
    std::vector<std::string> texts;
    PartialTableReader tables;
    for (const std::string& name : options.references) {
        if (!IsPartialTableFile(name)) {
            texts.push_back(name);
            continue;
        }
        try {
            ReadPartialTableFile(name, tables);
        } catch (const FileError& error) {
            throw FailureOf(error);
        }
        const PartialSettings& counted = *tables.Settings();
        if (counted.ignore_numbers != settings.ignore_numbers ||
            counted.phrase_words != settings.phrase_words ||
            !(Narrowed(counted, settings.filter) == settings)) {
            const std::string as_counted = SettingsText(counted);
            const std::string as_wanted = SettingsText(settings);
            throw Failure{
                kInputProblem,
                FileProblemLine(name, "counted with " +
                                          (as_counted.empty() ? "no filter" : as_counted) +
                                          ": the text is counted with " +
                                          (as_wanted.empty() ? "no filter" : as_wanted))};
        }
    }
    WordTable reference =
        texts.empty()
            ? WordTable()
            : CountTexts(options, texts, ItemRule{settings.ignore_numbers, settings.phrase_words});
    reference.MergeFrom(tables.Table());
    return reference;
}

// Lists the keywords of the FILEs (with --merge, of their tables) against the reference.
void ListKeywords(const Options& options, std::future<std::unique_ptr<Collation>>& collation) {
    const WordFilter filter = FilterOf(options, LoadStopListsOf(options));
    std::optional<MergedTables> merged;
    WordTable counted;
    if (options.merge) {
        merged.emplace(MergeTables(options, filter));
    } else {
        counted = CountFiles(options);
    }
    const WordTable& target_table = merged ? merged->table : counted;
    const PartialSettings settings = merged ? merged->settings : SettingsOf(options, filter);
    const WordTable reference_table = CountReference(options, settings);
    const std::unique_ptr<Collation> order = collation.get();
    const Ranking target(target_table, settings.filter, *order, options.threads);
    const Ranking reference(reference_table, settings.filter, *order, options.threads);
    if (target.Size() == 0)
        throw Failure{kInputProblem, ProblemLine("the text holds no item to compare")};
    if (reference.Size() == 0)
        throw Failure{kInputProblem, ProblemLine("the reference holds no item to compare with")};
    const std::string table = FormatKeywordTable({target_table, target, reference_table, reference},
                                                 options.negative, SeparatorOf(options.format));
    std::vector<XlsxColumn> columns(5);
    columns[0] = XlsxColumn{.numbers = false, .width = 24};
    WriteTable(options, table, "Keywords", columns);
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
        if (parsed.options->concordance) {
            PrintConcordance(*parsed.options);
            return kSuccess;
        }
        // The user's locale is read here, once: it orders the words of equal frequency. ICU
        // loads its collation while the words are counted.
        std::future<std::unique_ptr<Collation>> collation =
            std::async(std::launch::async, [locale = Collation::EnvironmentLocaleName()] {
                return std::make_unique<Collation>(locale);
            });
        if (parsed.options->keywords) {
            ListKeywords(*parsed.options, collation);
        } else {
            ListFiles(*parsed.options, collation);
        }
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
