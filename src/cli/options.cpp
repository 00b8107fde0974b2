// Reading the command-line tool's arguments with CLI11.
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "core/base/version.h"
#include "core/count/builtin_stop_lists.h"
#include "core/text/concordance.h"
#include "core/text/phrases.h"

namespace quorvane::cli {

namespace {

// "word, frequency, ..., cumulative": the columns' names.
std::string ColumnNames() {
    std::string names;
    for (const ColumnInfo& info : TableColumns()) {
        if (!names.empty())
            names += ',';
        names += info.name;
    }
    return names;
}

// Turns a format's name into the enum's value, which CLI11 then reads into the option. Only the
// names are accepted: CLI11's CheckedTransformer would also take the enum's numbers.
CLI::Validator FormatName() {
    static const std::map<std::string, OutputFormat> formats = {{"csv", OutputFormat::kCsv},
                                                                {"text", OutputFormat::kText},
                                                                {"tsv", OutputFormat::kTsv},
                                                                {"xlsx", OutputFormat::kXlsx}};
    return CLI::Validator(
        [](std::string& name) -> std::string {
            const auto found = formats.find(name);
            if (found == formats.end())
                return name + " not in {csv,text,tsv,xlsx}";
            name = std::to_string(static_cast<int>(found->second));
            return {};
        },
        "{csv,text,tsv,xlsx}");
}

// --concordance: a search, not a list, so the options that shape the list do not go with it.
// --ignore-numbers does: it changes what a word is.
void AddConcordanceOptions(CLI::App& app, Options& options) {
    auto* concordance = app.add_option("--concordance", options.concordance,
                                       "Print each occurrence of WORD (or a phrase of up to 5 "
                                       "words) in context instead of the list")
                            ->type_name("WORD");
    app.add_option("--context", options.context,
                   "With --concordance: characters of context on each side (default 40)")
        ->check(CLI::Range(std::size_t{0}, std::size_t{10000}))
        ->needs(concordance);
    for (const char* other :
         {"--require-vowel", "--min-length", "--max-length", "--exact-length", "--seek-list",
          "--stop-list", "--phrases", "--columns", "--format", "--partial", "--merge"}) {
        concordance->excludes(app.get_option(other));
    }
}

// --keywords: a table of its own, so the options of other tables and of single words do not go
// with it. Filters, stop lists and phrases do: they apply to both sides.
void AddKeywordOptions(CLI::App& app, Options& options) {
    auto* keywords = app.add_flag("--keywords", options.keywords,
                                  "List the keywords of FILEs against the reference (--reference) "
                                  "instead of the words");
    auto* reference = app.add_option("--reference", options.references,
                                     "With --keywords: a text or a --partial table to compare "
                                     "with; repeat to add more, counted together")
                          ->type_name("REF")
                          ->allow_extra_args(false)
                          ->take_all()
                          ->needs(keywords);
    keywords->needs(reference);
    app.add_flag("--negative", options.negative,
                 "With --keywords: add the items found only in the reference, with frequency 0")
        ->needs(keywords);
    for (const char* other : {"--seek-list", "--columns", "--partial", "--concordance"})
        keywords->excludes(app.get_option(other));
}

// Reads a comma-separated list of column names into the columns of `options`.
CLI::Validator ColumnList(std::vector<Column>& columns) {
    return CLI::Validator(
        [&columns](std::string& list) -> std::string {
            columns.clear();
            for (std::size_t begin = 0; begin <= list.size();) {
                const std::size_t comma = std::min(list.find(',', begin), list.size());
                const std::string name = list.substr(begin, comma - begin);
                const std::optional<Column> column = ColumnNamed(name);
                if (!column)
                    return "\"" + name + "\" is not a column: " + ColumnNames();
                if (std::find(columns.begin(), columns.end(), *column) != columns.end())
                    return "the column " + name + " is named twice";
                columns.push_back(*column);
                begin = comma + 1;
            }
            return {};
        },
        "LIST");
}

// The built-in stop lists, one a line: code, TAB, language.
std::string StopListsText() {
    std::string text;
    for (const BuiltinStopList& list : BuiltinStopLists()) {
        text += list.code;
        text += '\t';
        text += list.name;
        text += '\n';
    }
    return text;
}

void AddOptions(CLI::App& app, Options& options, std::string& columns, bool& show_stop_lists) {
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
    auto* stop = app.add_option("--stop-list", options.stop_lists,
                                "Leave out the words of this stop list: a language's code (see "
                                "--stop-lists) or a file, one word per line; repeat to add lists");
    // One list a time: the words after it are the files to count.
    stop->type_name("FILE|LANGUAGE")->allow_extra_args(false)->take_all();
    app.add_option("--phrases", options.phrases,
                   "List phrases of N words (2 to 5) instead of words; a phrase "
                   "never spans a line break or . ? ; :")
        ->check(CLI::Range(1u, kMaxPhraseWords));
    seek->excludes(stop);
    auto* column_option =
        app.add_option("--columns", columns,
                       "Columns of the list, in this order: any of " + ColumnNames() +
                           " (default word,frequency,rank); range, dp, dp-norm "
                           "and juilland-d need several FILEs")
            ->check(ColumnList(options.columns));
    app.add_option("--format", options.format,
                   "Output format: csv (;), text (two TABs), tsv (TAB), xlsx (an Excel "
                   "workbook; needs --output FILE)")
        ->transform(FormatName())
        ->type_name("TEXT");
    app.add_option("-o,--output", options.output,
                   "Write to FILE instead of standard output (- for standard output)");
    app.add_option("--threads", options.threads,
                   "Count on N threads (default: one per processor this program may use)")
        ->check(CLI::Range(1u, 1024u));
    // For tests of the reading: chunks end at every possible place with small sizes. Hidden.
    app.add_option("--chunk-size", options.chunk_bytes, "Bytes read at a time")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30))
        ->group("");
    auto* partial = app.add_flag("--partial", options.partial,
                                 "Write a partial table (docs/partial-format.md) to merge later");
    auto* merge = app.add_flag("--merge", options.merge,
                               "FILEs are partial tables: merge them and list the words (with "
                               "--partial: write the merged table)");
    app.add_option("--part", options.part,
                   "With --partial: the number of this part, 0 to 16777215 (default 0); parts "
                   "merge in the order of their numbers")
        ->check(CLI::Range(std::uint32_t{0}, std::uint32_t{(1u << 24) - 1}))
        ->needs(partial)
        ->excludes(merge);
    partial->excludes(seek)->excludes(app.get_option("--format"))->excludes(column_option);
    app.add_flag("--stop-lists", show_stop_lists,
                 "Print the built-in stop lists' codes and languages, and exit");
    AddConcordanceOptions(app, options);
    AddKeywordOptions(app, options);
    app.set_version_flag("--version", std::string(kProgramTitle));
    app.footer(
        "Output: the header line Word, Frequency, Rank, then one line per word, most frequent\n"
        "first; words of equal frequency in reverse alphabetical order; CR LF after every line.\n"
        "Inputs are read as they are counted; each ends at its first NUL byte. The words are\n"
        "counted on one thread per processor unless --threads says otherwise.\n"
        "Partial tables: --partial [filters] [--part N] FILE... counts FILEs as part N and\n"
        "writes its table; --merge TABLE... merges tables counted with the same filters, in\n"
        "any order and grouping, and lists the words as one run over the parts in part order\n"
        "would (--seek-list and filters apply here too; --merge --partial writes a table).\n"
        "Concordance: --concordance WORD [--context N] FILE... prints one line per occurrence,\n"
        "in text order: file (- for standard input), line (from 1), byte offset (from 0), left\n"
        "context, the occurrence, right context, separated by TAB, each TAB or line break of\n"
        "the text written as a space, LF after each line.\n"
        "Stop lists: --stop-list en leaves out English function words (--stop-lists names the\n"
        "languages); a phrase is left out when its first or last word is a stop word.\n"
        "Percent, per million and cumulative percent (--columns) are of all items counted after\n"
        "the filters and stop lists (with --seek-list, of all words).\n"
        "Keywords: --keywords --reference REF FILE... prints Word, Frequency, Reference\n"
        "frequency, Log-likelihood (signed G2: positive when relatively more frequent in FILEs)\n"
        "and Log ratio (binary log of the ratio of relative frequencies, 0.5 for a 0), highest\n"
        "log-likelihood first, ties in the order of the list; REF is a text or a --partial\n"
        "table; filters, stop lists and phrases apply to both sides.\n"
        "Dispersion: with several FILEs (with --merge, tables), each one part, --columns also\n"
        "takes range (Range: the parts that hold the item), dp (DP: Gries' deviation of\n"
        "proportions), dp-norm (DPnorm: DP / (1 - the smallest part's share)) and juilland-d\n"
        "(Juilland's D), parts sized in the items counted after the filters.\n"
        "Workbooks: --format xlsx --output FILE writes an Excel workbook, words as text and the\n"
        "other columns as numbers, the header row frozen.\n"
        "Errors: one line on standard error, \"quorvane-cli: FILE: reason\".\n"
        "Exit status: 0 on success, 1 when an input or the output cannot be used, 2 for bad "
        "usage.\n"
        "Example: quorvane-cli --ignore-numbers --min-length 3 --format text book.txt");
}

// A search for no word or too many is a usage error: the run could find nothing.
void CheckConcordanceQuery(const std::string& query, bool ignore_numbers) {
    try {
        ConcordanceQuery(query, ignore_numbers ? Separators::kWithDigits : Separators::kStandard);
    } catch (const Error& error) {
        throw CLI::ValidationError("--concordance", error.what());
    }
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
    CLI::App app("Lists the words of a text with their frequencies and ranks.", "quorvane-cli");
    ParsedArguments parsed;
    Options options;
    std::string columns;
    bool show_stop_lists = false;
    AddOptions(app, options, columns, show_stop_lists);
    std::vector<const char*> argv = {"quorvane-cli"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
        // A flag also takes a value (--partial=0), and `needs` asks only whether --partial was
        // given: a part number needs the flag on.
        if (app.count("--part") > 0 && !options.partial)
            throw CLI::RequiresError("--part", "--partial");
        // The Seek List is one of words: phrases of one word are words.
        if (options.seek_list && options.phrases != 1)
            throw CLI::ExcludesError("--seek-list", "--phrases");
        // A workbook is a zip archive that a spreadsheet opens from a file: no terminal or pipe
        // can use its bytes.
        if (options.format == OutputFormat::kXlsx &&
            (!options.output || *options.output == kStandardStream))
            throw CLI::ValidationError("--format xlsx",
                                       "a workbook is written to a file: name it with --output "
                                       "FILE");
        // Dispersion is over the parts of a corpus: the FILEs, or with --merge the tables.
        const auto dispersion =
            std::find_if(options.columns.begin(), options.columns.end(), IsDispersionColumn);
        if (dispersion != options.columns.end() && options.files.size() < 2) {
            throw CLI::ValidationError(
                "--columns " +
                    std::string(TableColumns()[static_cast<std::size_t>(*dispersion)].name),
                "dispersion compares the parts of a corpus, and one text is one part: give two "
                "or more FILEs (with --merge, tables), each one part");
        }
        // Standard input is read once: by the text or by the reference.
        if (std::count(options.references.begin(), options.references.end(), kStandardStream) > 0 &&
            (options.files.empty() ||
             std::count(options.files.begin(), options.files.end(), kStandardStream) > 0))
            throw CLI::ValidationError("--reference -",
                                       "standard input is read once: name the text's files");
        if (show_stop_lists) {
            parsed.out = StopListsText();
            return parsed;
        }
        if (options.concordance)
            CheckConcordanceQuery(*options.concordance, options.ignore_numbers);
    } catch (const CLI::CallForHelp& help) {
        std::ostringstream out;
        parsed.status = app.exit(help, out);
        parsed.out = out.str();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        std::ostringstream out;
        parsed.status = app.exit(version, out);
        parsed.out = out.str();
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.status = kBadUsage;
        parsed.err = std::string("quorvane-cli: ") + error.what() +
                     "\nRun with --help for more information.\n";
        return parsed;
    }
    parsed.options = std::move(options);
    return parsed;
}

}  // namespace quorvane::cli
