// The command-line tool's options, its exit statuses, and the reading of its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/io/input_count.h"
#include "core/table/table_columns.h"

namespace quorvane::cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kInputProblem = 1;  // an input or the output cannot be read or written
inline constexpr int kBadUsage = 2;
// The reader of standard output went away: the status of a program that SIGPIPE ended, as the
// shell reports it (128 + 13).
inline constexpr int kClosedPipe = 141;

// The name that stands for standard input among the files, and for standard output in --output.
inline constexpr const char* kStandardStream = "-";

// kXlsx: an Excel workbook, written only to a file (Options::output).
enum class OutputFormat { kCsv, kText, kTsv, kXlsx };

struct Options {
    std::vector<std::string> files;  // none: standard input; with merge, the tables
    bool partial = false;            // write a partial table instead of the ranked list
    bool merge = false;              // the files are partial tables to merge
    std::uint32_t part = 0;          // with partial (and not merge): the part's number
    bool ignore_numbers = false;
    bool require_vowel = false;
    std::optional<std::int64_t> min_length;
    std::optional<std::int64_t> max_length;
    std::optional<std::int64_t> exact_length;  // never with min_length or max_length
    std::optional<std::string> seek_list;      // never with a filter, a stop list or phrases
    std::vector<std::string> stop_lists;       // built-in language codes or files, added up
    unsigned phrases = 1;                      // 1: words; 2 to 5: phrases of that many words
    // The columns of the listing, in their order; never with partial.
    std::vector<Column> columns{std::begin(kResultsColumns), std::end(kResultsColumns)};
    OutputFormat format = OutputFormat::kCsv;
    std::optional<std::string> output;  // none: standard output
    unsigned threads = 0;               // counting threads; 0: one per processor
    std::size_t chunk_bytes = InputCountOptions{}.chunk_bytes;  // a hidden option, for tests
    bool keywords = false;                   // list the FILEs' keywords against the references
    std::vector<std::string> references;     // with keywords: texts or partial tables
    bool negative = false;                   // with keywords: add the items only in a reference
    std::optional<std::string> concordance;  // print the occurrences of this word or phrase
    std::size_t context = 40;                // with concordance: characters on each side
};

// What the arguments say: the options of a run, or an answer that ends the tool at once (--help,
// --version, a usage error) with its status and its texts for standard output and standard error.
struct ParsedArguments {
    std::optional<Options> options;
    int status = kSuccess;
    std::string out;
    std::string err;
};

// Reads the arguments that follow the program's name. Prints nothing and never exits, so that
// tests and the fuzzer can call it: a usage error gives kBadUsage and a message that says how to
// get help.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

}  // namespace quorvane::cli
